#pragma once

namespace tavrilen::test {

// Repeats every failed assertion at the very end of a test program's output, so that a log
// kept only in part (its head and its tail) still says what failed and where.
void recapFailuresAtTheEnd();

} // namespace tavrilen::test
