/*
 * Crashes child processes on purpose and checks what the crash log leaves behind. A death test's
 * child installs the handlers and then crashes or raises a signal; its memory is lost, so the
 * parent learns of it only through the exit status, the child's error output and the files in the
 * shared folder. The parent then merges the crash records as a next start would and reads the log
 * files. Handlers must be installed inside the child and after any disposition that they are meant
 * to find.
 */
#include "shell/TRCrashLog.h"

#include "CrashAllocationGuard.h"
#include "foundation/TRLogManager.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <thread>

// Frames the stacks must show; exported so the backtrace can name them.
extern "C" __attribute__((noinline)) void crashTestWriteThroughNull()
{
    *static_cast<volatile int*>(nullptr) = 1;
}

// Recurses until the stack overflows: that is its purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
extern "C" __attribute__((noinline)) int crashTestRecurse(int depth)
{
    // The volatile array makes each call use at least 512 bytes of stack, so 8 MiB would be gone
    // after at most 16384 calls. Reading it after the recursive call keeps the compiler from
    // turning the recursion into a loop, which would never overflow.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return crashTestRecurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

__attribute__((noinline)) void crashTestThrow()
{
    throw std::runtime_error("disk on fire");
}

namespace {

using tavrilen::test::ManualScheduler;

// Sets both the soft and the hard limit to zero. An unprivileged process cannot raise a hard limit
// again, so this is called only in the child.
void crashNoCoreFile()
{
    const struct rlimit none {
        0, 0
    };
    ::setrlimit(RLIMIT_CORE, &none);
}

class CrashLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tavrilen::test::useFreshHome() + QStringLiteral("/state");
        QDir().mkpath(folder);
        recordPath = folder + QStringLiteral("/crash-records");
    }

    // Reads the file from disk, not from a log manager, so it also sees what a dead child wrote. A
    // missing file gives an empty array, the same as a log without entries.
    QJsonArray errorLog() const
    {
        QFile file(folder + QStringLiteral("/error.log"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }

    // What a following start of the program does with the records.
    int mergeAtNextStart()
    {
        // A new manager, as a new process would have. It is destroyed on return, before the tests
        // read the files.
        TRLogManager log(folder, scheduler);
        return TRCrashLog::mergeRecords(recordPath, log);
    }

    // In the death-test child: the handlers as the program installs them.
    void installInChild()
    {
        crashNoCoreFile();
        childLog = new TRLogManager(folder, scheduler); // lives until the child ends
        // Status 3 matches none of the endings the tests expect, so a failed installation cannot
        // pass for a good run.
        if (!TRCrashLog::install(recordPath, *childLog))
            ::_exit(3);
    }

    QString folder;
    QString recordPath;
    ManualScheduler scheduler;
    // Set only in the child's copy of the fixture; in the parent it stays null.
    TRLogManager* childLog = nullptr;
};

// One way to die and the log entry it must lead to. The signal is both what must kill the child
// and what the expected name and reason belong to.
struct FatalCase {
    const char* label;
    int signal;
    const char* name;
    const char* reason;
    std::function<void()> crash;
    const char* frame; // a frame the stack must show, or null
};

TEST_F(CrashLogTest, FatalSignalsLeaveOneRecordAndStillEndTheProcessWithoutAllocating)
{
    // The null write and the overflow are real faults, while the other cases send the signal
    // themselves. In the overflow case the handler needs a stack of its own, since the faulting
    // one has no room left.
    const std::vector<FatalCase> cases{
        {"null write", SIGSEGV, "SIGSEGV", "Segmentation fault", [] { crashTestWriteThroughNull(); },
         "crashTestWriteThroughNull"},
        {"kill -SEGV", SIGSEGV, "SIGSEGV", "Segmentation fault", [] { ::kill(::getpid(), SIGSEGV); }, nullptr},
        {"stack overflow", SIGSEGV, "SIGSEGV", "Segmentation fault", [] { crashTestRecurse(0); }, "crashTestRecurse"},
        {"abort", SIGABRT, "SIGABRT", "abort()", [] { std::abort(); }, nullptr},
        {"arithmetic fault", SIGFPE, "SIGFPE", "Floating point exception", [] { ::raise(SIGFPE); }, nullptr},
        {"bus error", SIGBUS, "SIGBUS", "Bus error", [] { ::raise(SIGBUS); }, nullptr},
        {"CPU limit", SIGXCPU, "SIGXCPU", "Exceeded CPU time limit", [] { ::raise(SIGXCPU); }, nullptr},
    };
    for (const FatalCase& fatal : cases) {
        SCOPED_TRACE(fatal.label);
        // All cases share one folder, so the files of the case before must go or the counts of one
        // below would be wrong.
        QFile::remove(recordPath);
        QFile::remove(folder + QStringLiteral("/error.log"));
        // Installation comes before the allocation ban because it allocates the log manager. Being
        // killed by the same signal shows that the handler did not swallow it or turn it into a
        // normal exit.
        EXPECT_EXIT(
            {
                installInChild();
                crashtest::forbidAllocation();
                fatal.crash();
            },
            ::testing::KilledBySignal(fatal.signal), "");

        EXPECT_EQ(mergeAtNextStart(), 1);
        const QJsonArray entries = errorLog();
        ASSERT_EQ(entries.size(), 1);
        const QJsonObject entry = entries.at(0).toObject();
        EXPECT_EQ(entry.value("Name").toString(), fatal.name);
        EXPECT_EQ(entry.value("Reason").toString(), fatal.reason);
        EXPECT_TRUE(entry.value("Method").toString().contains("TRSignalHandler"))
            << entry.value("Method").toString().toStdString();
        const QJsonArray stack = entry.value("Call stack").toArray();
        EXPECT_FALSE(stack.isEmpty());
        // The overflow case has thousands of frames, so this limit matters most there.
        EXPECT_LE(stack.size(), TRCrashLog::maxFrames);
        if (fatal.frame) {
            bool found = false;
            for (const QJsonValue& line : stack)
                found = found || line.toString().contains(fatal.frame);
            EXPECT_TRUE(found) << "no frame of " << fatal.frame;
        }
        // The records became entries once: the next start finds nothing left.
        EXPECT_EQ(mergeAtNextStart(), 0);
        EXPECT_EQ(errorLog().size(), 1);
    }
}

TEST_F(CrashLogTest, ACrashKeepsTheLogEntriesThatWereNotOnDiskYet)
{
    // The flush puts the first entry on disk, and the two added after it are still only in memory
    // at the crash. They can reach the file only if the crash path writes them, and it must do so
    // without allocating.
    EXPECT_EXIT(
        {
            installInChild();
            childLog->addActivity("written before", "start: 1");
            if (!childLog->flushActivity())
                ::_exit(2);
            // The activity log waits a few seconds before it writes: the crash comes first.
            childLog->addActivity("Application start", "start: 2");
            childLog->addActivity("Preparations finished", "start: 3");
            crashtest::forbidAllocation();
            crashTestWriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    EXPECT_EQ(mergeAtNextStart(), 1);
    QFile file(folder + QStringLiteral("/activity.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array())
        names << entry.toObject().value("Name").toString();
    // Newest first: the two entries rescued by the crash stand before the flushed one.
    EXPECT_EQ(names, QStringList({"Preparations finished", "Application start", "written before"}));
    ASSERT_EQ(errorLog().size(), 1);
    EXPECT_EQ(errorLog().at(0).toObject().value("Name").toString(), "SIGSEGV");
}

TEST_F(CrashLogTest, ASignalThatWasIgnoredIsLoggedAndTheProcessGoesOn)
{
    // SIGQUIT is set to be ignored before installation, so that is the disposition the installer
    // finds. Status 0 is reached only if raise returns and the process lives on.
    EXPECT_EXIT(
        {
            struct sigaction ignore { };
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGQUIT, &ignore, nullptr);
            installInChild();
            ::raise(SIGQUIT);
            TRCrashLog::readNewRecords(); // what the main thread does when woken
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // No merge has run yet, so this entry was written by the child itself. It left through _exit,
    // which runs no destructors, so the entry had to be on disk by then.
    const QJsonArray entries = errorLog();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).toObject().value("Name").toString(), "SIGQUIT");
    EXPECT_EQ(entries.at(0).toObject().value("Reason").toString(), "Quit");
    // Already in the log: the next start does not add it again.
    EXPECT_EQ(mergeAtNextStart(), 0);
}

namespace {
// Status 42 tells this handler's exit from the 0 the child would return if raise came back.
void crashTestPreviousHandler(int)
{
    ::_exit(42);
}
} // namespace

TEST_F(CrashLogTest, ASignalWithAnEarlierHandlerIsRecordedAndHandedToIt)
{
    EXPECT_EXIT(
        {
            struct sigaction earlier { };
            earlier.sa_handler = crashTestPreviousHandler;
            ::sigaction(SIGALRM, &earlier, nullptr);
            installInChild();
            ::raise(SIGALRM);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EQ(mergeAtNextStart(), 1);
    ASSERT_EQ(errorLog().size(), 1);
    EXPECT_EQ(errorLog().at(0).toObject().value("Name").toString(), "SIGALRM");
    EXPECT_EQ(errorLog().at(0).toObject().value("Reason").toString(), "Alarm clock");
}

TEST_F(CrashLogTest, AnUncaughtExceptionLeavesExactlyOneEntryWithTheThrowersStack)
{
    // Allocation is not forbidden here, since starting a thread and throwing both allocate. The
    // exception leaves the thread's function, which calls std::terminate and ends in SIGABRT, and
    // its text must also appear in the child's error output.
    EXPECT_EXIT(
        {
            installInChild();
            // Thrown on a thread of its own: nothing catches it there (the test runner would).
            std::thread thrower(crashTestThrow);
            thrower.join();
        },
        ::testing::KilledBySignal(SIGABRT), "disk on fire");
    mergeAtNextStart(); // the abort that follows must not have left a record of its own
    const QJsonArray entries = errorLog();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries.at(0).toObject();
    EXPECT_EQ(entry.value("Name").toString(), "std::runtime_error");
    EXPECT_EQ(entry.value("Reason").toString(), "disk on fire");
    const QJsonArray stack = entry.value("Call stack").toArray();
    ASSERT_FALSE(stack.isEmpty());
    // A substring is enough here: the function has C++ linkage, so a mangled name would still
    // contain it. Being at index 0 means that no frames of the throwing or handling code come
    // before it.
    EXPECT_TRUE(stack.at(0).toString().contains("crashTestThrow")) << stack.at(0).toString().toStdString();
    for (const QJsonValue& line : stack)
        EXPECT_FALSE(line.toString().contains("TRExceptionHandler"));
}

TEST_F(CrashLogTest, ABrokenPipeIsAnErrorOfTheWriteNotTheEndOfTheProcess)
{
    // With the reading end closed, the write would raise SIGPIPE and by default kill the child.
    // When the signal is ignored, write returns -1 with EPIPE instead. Status 1 means another
    // outcome of the write, and 2 that no pipe could be made.
    EXPECT_EXIT(
        {
            TRCrashLog::ignoreBrokenPipes();
            installInChild();
            int ends[2];
            if (::pipe(ends) != 0)
                ::_exit(2);
            ::close(ends[0]);
            const bool epipe = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
            ::_exit(epipe ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(mergeAtNextStart(), 0);
}

TEST_F(CrashLogTest, InstallingTwiceKeepsTheDispositionsFoundTheFirstTime)
{
    // The second installation finds the crash handlers already in place. If it saved those as the
    // previous disposition, the default action for SIGSEGV would be lost. SA_SIGINFO is tested
    // first because sa_handler is meaningful only without that flag.
    EXPECT_EXIT(
        {
            installInChild();
            TRCrashLog::install(recordPath, *childLog);
            const struct sigaction previous = TRCrashLog::previousDisposition(SIGSEGV);
            ::_exit(!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_DFL ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashLogTest, RecordsCutOffOrAmidOtherTextStillBecomeEntriesNewestFirst)
{
    QFile file(recordPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first record is complete, with signal 8 and an end mark. The second, 100 seconds later
    // with signal 11, stops in the middle of its stack without an end mark or a last newline. The
    // text before and between them belongs to no record.
    file.write("left over\n"
               "@@TAVRILEN-CRASH@@\nsignal 8\ntime 1700000000\norigin void TRSignalHandler(int): 1\nstack\n"
               "0 one\n1 two\n@@END@@\n"
               "\xff\xfe garbage\n"
               "@@TAVRILEN-CRASH@@\nsignal 11\ntime 1700000100\norigin here\nstack\n"
               "0 first\n1 \xff\xfe not text\n2 second");
    file.close();

    EXPECT_EQ(mergeAtNextStart(), 2);
    const QJsonArray entries = errorLog();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject newest = entries.at(0).toObject();
    EXPECT_EQ(newest.value("Name").toString(), "SIGSEGV");
    // The entry carries the time stored in the record, not the time of the merge.
    EXPECT_EQ(newest.value("Time").toString(), TRLogManager::formatTime(QDateTime::fromSecsSinceEpoch(1700000100)));
    // The frame that is not UTF-8 text is left out; the cut-off stack keeps what was written.
    EXPECT_EQ(newest.value("Call stack").toArray(), QJsonArray({"0 first", "2 second"}));
    EXPECT_EQ(entries.at(1).toObject().value("Name").toString(), "SIGFPE");
    EXPECT_EQ(entries.at(1).toObject().value("Call stack").toArray(), QJsonArray({"0 one", "1 two"}));
    // The merge must leave no records behind, or the next start would log them again. The size is
    // also 0 if the file is gone.
    EXPECT_EQ(QFileInfo(recordPath).size(), 0);
}

} // namespace
