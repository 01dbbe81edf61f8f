#pragma once

#include <functional>

// The threads the program's own blocking work runs on: a transfer waiting for its server, a
// movie being converted, a file being read, hashed or encoded. Not Qt's shared pool: Qt's
// painter spreads large fills and image conversions over that pool and waits for them on the
// main thread, so work holding its threads (every one of them, on a machine of one or two
// cores) held the tray's progress and every window's drawing until it ended.
namespace TRWorkThreads {

// Runs the work on one of these threads; a thread is made when none is free.
void start(std::function<void()> work);

} // namespace TRWorkThreads
