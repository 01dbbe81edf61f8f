#pragma once

#include <functional>
#include <vector>

// SIGTERM, SIGINT and SIGHUP end the program the way its Quit command does, so the settings
// and the log entries that are still waiting are written, instead of by the signals' default
// action. The handler only writes the signal's number into a pipe; the thread of the
// application object reads it and calls quit. A second of these signals while the program is
// quitting ends it at once by that signal's default action (a quit that hangs can still be
// stopped).
class TRQuitSignals {
public:
    // The signals that quit the program.
    static const std::vector<int>& quitSignals();

    // Installs the handlers once per process; quit gets the signal's number and runs on the
    // application object's thread. False when nothing could be installed.
    static bool install(std::function<void(int signal)> quit);
};
