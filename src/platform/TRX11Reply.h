#pragma once

#include <cstdlib>
#include <memory>

// Owns a reply (or error) that XCB allocated with malloc.
struct TRX11FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template<typename T> using TRX11Reply = std::unique_ptr<T, TRX11FreeDeleter>;
