#pragma once

#include <functional>

// The threads an upload's transfer blocks on while its body goes out (a PUT through libcurl,
// the hash of a large file before it). Not Qt's shared pool: Qt's painter spreads large fills
// and image conversions over that pool and waits for them on the main thread, so a transfer
// holding one of its threads (every one of them, on a machine of one or two cores) held the
// tray's progress and every window's drawing until the upload ended.
namespace TRTransferThreads {

// Runs the work on a thread of the transfers; a thread is made when none is free.
void start(std::function<void()> work);

} // namespace TRTransferThreads
