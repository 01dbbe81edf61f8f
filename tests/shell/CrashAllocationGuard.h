#pragma once

// Makes every heap allocation of this process fatal (exit code 97, with a message on stderr)
// from the moment it is switched on: a crash handler that allocates shows up as that exit
// instead of the signal it should end with.
namespace crashtest {
void forbidAllocation();
constexpr int allocationExitCode = 97;
} // namespace crashtest
