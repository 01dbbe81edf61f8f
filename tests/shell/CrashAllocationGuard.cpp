#include "CrashAllocationGuard.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>

// glibc's allocator under its own names; the functions below stand in front of it for the
// whole process (glibc supports replacing malloc this way).
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {
std::atomic<bool> crashAllocationForbidden{false};

void crashCheckAllocation()
{
    if (crashAllocationForbidden.load(std::memory_order_relaxed)) {
        static const char message[] = "allocation in the crash path\n";
        ::write(2, message, sizeof(message) - 1);
        ::_exit(crashtest::allocationExitCode);
    }
}
} // namespace

namespace crashtest {
void forbidAllocation()
{
    crashAllocationForbidden.store(true);
}
} // namespace crashtest

extern "C" void* malloc(std::size_t size)
{
    crashCheckAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    crashCheckAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    crashCheckAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size)
{
    crashCheckAllocation();
    return __libc_memalign(alignment, size);
}
