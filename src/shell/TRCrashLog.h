#pragma once

#include "shell/TRCrashRecords.h"

#include <QString>

#include <csignal>
#include <vector>

class TRLogManager;

// Crash logging. Once installed, every uncaught C++ exception and every one of the fatal or
// terminating signals of the signal table leaves an entry in the error log, and the process
// then goes on as it would have without these handlers (a fatal signal still ends it by that
// same signal).
//
// A signal handler may run while the allocator or the log is in the middle of a change, so the
// signal handler formats nothing and allocates nothing: it writes a record prepared at
// installation, the time, the log entries that were not on disk yet (kept ready by the log)
// and the call stack with write() into a record file, on its own stack, one thread at a time.
// The records become error-log entries at the next start, or at once (on the main thread) when
// the process survives the signal; the entries a crash kept from the disk join the logs at the
// next start.
class TRCrashLog {
public:
    struct SignalRow {
        int number;
        const char* name;
        const char* description;
    };

    // The signals the program knows, in ascending order of their numbers on this platform.
    static const std::vector<SignalRow>& signalTable();
    // The row of a signal number, or null.
    static const SignalRow* signalRow(int number);

    // The record file of the program: "crash-records" beside the logs.
    static QString defaultRecordPath();

    // A write to a pipe nobody reads reports EPIPE to the writer instead of ending the
    // process. Call first thing in the process.
    static void ignoreBrokenPipes();

    // Turns the records of earlier runs into error-log entries (oldest first, so the newest
    // crash ends up first), puts the log entries they kept back into the logs, and empties the
    // file. The count of records.
    static int mergeRecords(const QString& recordPath, TRLogManager& log);

    // Installs the exception and the signal handlers, once per process (a later call only
    // changes the log); records go to recordPath, and entries of signals the process survives
    // to the log. False when the record file cannot be opened (nothing is installed then).
    static bool install(const QString& recordPath, TRLogManager& log);
    static bool isInstalled();

    // Reads the records that handlers wrote since the last read into the log (main thread;
    // called by itself after a signal the process survived).
    static void readNewRecords();

    // The disposition of a handled signal that was in force when the handlers were installed.
    static struct sigaction previousDisposition(int signal);

    static constexpr int maxFrames = TRCrashRecords::maxFrames;
};

// The handler of the signals of the table.
void TRSignalHandler(int signal, siginfo_t* info, void* context);
// The handler of uncaught exceptions (the C++ terminate handler).
[[noreturn]] void TRExceptionHandler();
