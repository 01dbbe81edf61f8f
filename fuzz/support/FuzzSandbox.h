#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace tavrilen::fuzz {

// Once per fuzzing process, from LLVMFuzzerInitialize: HOME and every XDG folder in a fresh
// temporary folder (no run ever touches the user's files), the application object (an
// offscreen GUI one when gui is set), and Qt's messages dropped, so that the settings' and the
// channel's console lines do not slow the run down; a fatal message still ends it.
void startSandbox(int* argc, char*** argv, bool gui = false);
// A folder of the sandbox for the target's own files, made when first asked for.
QString scratchDir();

// The input as bytes without a copy.
QByteArray bytesOf(const std::uint8_t* data, std::size_t size);

// Ends the run with a crash report naming the property that did not hold: libFuzzer then keeps
// the input like any other crash.
[[noreturn]] void propertyFailed(const char* property, const char* file, int line);

} // namespace tavrilen::fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::tavrilen::fuzz::propertyFailed(#condition, __FILE__, __LINE__);                                          \
    } while (false)
