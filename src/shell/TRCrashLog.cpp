#include "shell/TRCrashLog.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "shell/TRCrashRecords.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace trcrash {

constexpr const char* recordStart = TRCrashRecords::recordStart;
constexpr const char* recordEnd = TRCrashRecords::recordEnd;

// What the signal handler writes for one signal, prepared at installation.
struct Slot {
    bool handled = false;
    struct sigaction previous { };
    char header[64] = {};
    std::size_t headerLength = 0;
    char logLine[128] = {};
    std::size_t logLineLength = 0;
};

Slot prepared[NSIG];
int recordFd = -1;
int wakeRead = -1;
int wakeWrite = -1;
// The thread that is writing a record; 0 when none.
std::atomic<pid_t> writer{0};
std::atomic<bool> installed{false};
alignas(16) char alternateStack[64 * 1024];
TRLogManager* errorLog = nullptr;
// The log entries not on disk yet, written into each record (activities, errors).
std::atomic<const TRSignalSafeText*> unwrittenActivities{nullptr};
std::atomic<const TRSignalSafeText*> unwrittenErrors{nullptr};
QString recordPath;
std::terminate_handler previousTerminate = nullptr;
QSocketNotifier* wakeNotifier = nullptr;

// Async-signal-safe output: write() until done, and decimal numbers without the C library.
void writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, unsigned long long value)
{
    char digits[24];
    std::size_t count = 0;
    do {
        digits[sizeof(digits) - 1 - count] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++count;
    } while (value > 0);
    writeAll(fd, digits + sizeof(digits) - count, count);
}

void copyText(char* target, std::size_t capacity, std::size_t& length, const char* text)
{
    const std::size_t available = capacity - length - 1;
    std::size_t count = std::strlen(text);
    if (count > available)
        count = available;
    std::memcpy(target + length, text, count);
    length += count;
    target[length] = '\0';
}

void prepareSlot(const TRCrashLog::SignalRow& row)
{
    Slot& slot = prepared[row.number];
    slot.headerLength = 0;
    copyText(slot.header, sizeof(slot.header), slot.headerLength, recordStart);
    copyText(slot.header, sizeof(slot.header), slot.headerLength, "signal ");
    copyText(slot.header, sizeof(slot.header), slot.headerLength, QByteArray::number(row.number).constData());
    copyText(slot.header, sizeof(slot.header), slot.headerLength, "\n");
    slot.logLineLength = 0;
    copyText(slot.logLine, sizeof(slot.logLine), slot.logLineLength, row.name);
    copyText(slot.logLine, sizeof(slot.logLine), slot.logLineLength, ": ");
    copyText(slot.logLine, sizeof(slot.logLine), slot.logLineLength, row.description);
    copyText(slot.logLine, sizeof(slot.logLine), slot.logLineLength, "\n");
}

// Restores the default action and delivers the signal again once the handler returns (or, for
// a fault, when the faulting instruction runs again), so the process ends by that signal.
void endByDefault(int signal)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void wakeMainThread(int signal)
{
    if (wakeWrite >= 0)
        writeAll(wakeWrite, reinterpret_cast<const char*>(&signal), sizeof(signal));
}

bool isIgnore(const struct sigaction& action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

bool isDefault(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) ? action.sa_sigaction == nullptr : action.sa_handler == SIG_DFL;
}

void logRecord(TRLogManager& target, const TRCrashRecords::Record& record)
{
    const TRCrashLog::SignalRow* row = TRCrashLog::signalRow(record.signal);
    const QString name = row ? QString::fromLatin1(row->name) : QStringLiteral("Signal %1").arg(record.signal);
    const QString reason = row ? QString::fromLatin1(row->description) : QString();
    const QDateTime when
        = record.seconds > 0 ? QDateTime::fromSecsSinceEpoch(record.seconds) : QDateTime::currentDateTime();
    target.addError(name, reason, record.frames.isEmpty() ? std::nullopt : std::optional<QStringList>(record.frames),
                    record.origin, when);
}

// The frames of a backtrace taken in the terminate handler that belong to the code that threw:
// the handler's own frames and then those of the C++ runtime (terminate, the throw) are
// left out.
QStringList throwerFrames()
{
    void* frames[TRCrashLog::maxFrames];
    const int count = ::backtrace(frames, TRCrashLog::maxFrames);
    char** symbols = ::backtrace_symbols(frames, count);
    QStringList lines;
    if (!symbols)
        return lines;
    Dl_info runtime{};
    ::dladdr(reinterpret_cast<void*>(&std::terminate), &runtime);
    Dl_info own{};
    ::dladdr(reinterpret_cast<void*>(&TRExceptionHandler), &own);
    const auto inObject = [&frames](int i, const Dl_info& object) {
        Dl_info info{};
        return object.dli_fbase && ::dladdr(frames[i], &info) && info.dli_fbase == object.dli_fbase;
    };
    int first = 0;
    while (first < count && inObject(first, own))
        ++first;
    while (first < count && inObject(first, runtime))
        ++first;
    if (first >= count)
        first = 0;
    for (int i = first; i < count; ++i) {
        const QByteArray line(symbols[i]);
        if (line.isValidUtf8())
            lines << QString::fromUtf8(line);
    }
    std::free(symbols);
    return lines;
}

QString demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

} // namespace trcrash

const std::vector<TRCrashLog::SignalRow>& TRCrashLog::signalTable()
{
    static const std::vector<SignalRow> table = [] {
        std::vector<SignalRow> rows{
            {SIGQUIT, "SIGQUIT", "Quit"},
            {SIGILL, "SIGILL", "Illegal instruction"},
            {SIGTRAP, "SIGTRAP", "Trace trap"},
            {SIGABRT, "SIGABRT", "abort()"},
#ifdef SIGEMT
            {SIGEMT, "SIGEMT", "EMT Instruction"},
#endif
            {SIGFPE, "SIGFPE", "Floating point exception"},
            {SIGBUS, "SIGBUS", "Bus error"},
            {SIGSEGV, "SIGSEGV", "Segmentation fault"},
            {SIGSYS, "SIGSYS", "Bad argument to system call"},
            {SIGPIPE, "SIGPIPE", "Write on a pipe with noone to read it"},
            {SIGALRM, "SIGALRM", "Alarm clock"},
            {SIGXCPU, "SIGXCPU", "Exceeded CPU time limit"},
            {SIGXFSZ, "SIGXFSZ", "Exceeded filesize limit"},
        };
        std::sort(rows.begin(), rows.end(), [](const SignalRow& a, const SignalRow& b) { return a.number < b.number; });
        return rows;
    }();
    return table;
}

const TRCrashLog::SignalRow* TRCrashLog::signalRow(int number)
{
    for (const SignalRow& row : signalTable())
        if (row.number == number)
            return &row;
    return nullptr;
}

QString TRCrashLog::defaultRecordPath()
{
    return TRFolders::stateDir() + QStringLiteral("/crash-records");
}

void TRCrashLog::ignoreBrokenPipes()
{
    struct sigaction action { };
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

int TRCrashLog::mergeRecords(const QString& recordPath, TRLogManager& log)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    const QList<TRCrashRecords::Record> records = TRCrashRecords::parse(file.readAll());
    for (const TRCrashRecords::Record& record : records) {
        // What the crashed run had not written yet comes first, then the crash itself.
        log.restoreEntries(record.activities, record.errors);
        trcrash::logRecord(log, record);
    }
    // Only once the entries are in the logs is the file emptied.
    if (!records.isEmpty() && !(log.flushError() && log.flushActivity()))
        return static_cast<int>(records.size());
    file.resize(0);
    return static_cast<int>(records.size());
}

bool TRCrashLog::install(const QString& recordPath, TRLogManager& log)
{
    using namespace trcrash;
    if (installed.load()) {
        errorLog = &log; // installed once; the log may change hands
        unwrittenActivities.store(&log.unwrittenActivities());
        unwrittenErrors.store(&log.unwrittenErrors());
        return true;
    }
    TRFolders::ensureDir(QFileInfo(recordPath).absolutePath(), 0700);
    const QByteArray nativePath = QFile::encodeName(recordPath);
    recordFd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (recordFd < 0)
        return false;
    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }
    trcrash::errorLog = &log;
    trcrash::unwrittenActivities.store(&log.unwrittenActivities());
    trcrash::unwrittenErrors.store(&log.unwrittenErrors());
    trcrash::recordPath = recordPath;

    // The first backtrace loads the unwinder (and allocates): do it now, not in a handler. An
    // empty one loads it without walking any frame, so no unwind table is read at start.
    void* warmUp[1];
    ::backtrace(warmUp, 0);

    previousTerminate = std::set_terminate(TRExceptionHandler);

    stack_t alternate{};
    alternate.ss_sp = alternateStack;
    alternate.ss_size = sizeof(alternateStack);
    ::sigaltstack(&alternate, nullptr); // a stack overflow still gets its record

    struct sigaction action { };
    action.sa_sigaction = TRSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const SignalRow& row : signalTable()) {
        // A broken pipe is the writer's error to handle (EPIPE), not a crash.
        if (row.number == SIGPIPE)
            continue;
        prepareSlot(row);
        if (::sigaction(row.number, &action, &prepared[row.number].previous) == 0)
            prepared[row.number].handled = true;
    }

    if (wakeRead >= 0 && QCoreApplication::instance()) {
        wakeNotifier = new QSocketNotifier(wakeRead, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(wakeNotifier, &QSocketNotifier::activated, [] { readNewRecords(); });
    }
    installed.store(true);
    return true;
}

bool TRCrashLog::isInstalled()
{
    return trcrash::installed.load();
}

void TRCrashLog::readNewRecords()
{
    using namespace trcrash;
    if (wakeRead >= 0) {
        char drain[256];
        while (::read(wakeRead, drain, sizeof(drain)) > 0) { }
    }
    if (!errorLog || recordFd < 0)
        return;
    // The records are taken and the file emptied while no handler can write: the handled
    // signals are held back on this thread, and the writer mark keeps other threads out.
    sigset_t handled;
    sigemptyset(&handled);
    for (const SignalRow& row : signalTable())
        if (prepared[row.number].handled)
            sigaddset(&handled, row.number);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &handled, &before);
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    for (pid_t expected = 0; !writer.compare_exchange_strong(expected, self); expected = 0) {
        const struct timespec pause {
            0, 1000000
        };
        ::nanosleep(&pause, nullptr);
    }
    QByteArray data;
    QFile file(recordPath);
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    ::ftruncate(recordFd, 0);
    writer.store(0);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);

    // The process lives on: the entries it had not written are still in its logs.
    for (const TRCrashRecords::Record& record : TRCrashRecords::parse(data))
        logRecord(*errorLog, record);
    errorLog->flushError();
    errorLog->flushActivity();
}

struct sigaction TRCrashLog::previousDisposition(int signal)
{
    if (signal <= 0 || signal >= NSIG)
        return {};
    return trcrash::prepared[signal].previous;
}

void TRSignalHandler(int signal, siginfo_t* info, void* context)
{
    using namespace trcrash;
    const int savedErrno = errno;
    if (signal <= 0 || signal >= NSIG || !prepared[signal].handled) {
        endByDefault(signal);
        return;
    }
    const Slot& slot = prepared[signal];
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    for (;;) {
        pid_t expected = 0;
        if (writer.compare_exchange_strong(expected, self))
            break;
        if (expected == self) {
            // The handler itself failed while writing: no second record, just end.
            endByDefault(signal);
            return;
        }
        // Another thread is writing its record; the process may end when it is done.
        const struct timespec pause {
            0, 1000000
        };
        ::nanosleep(&pause, nullptr);
    }

    writeAll(STDERR_FILENO, slot.logLine, slot.logLineLength);
    writeAll(recordFd, slot.header, slot.headerLength);
    struct timespec now { };
    ::clock_gettime(CLOCK_REALTIME, &now);
    writeText(recordFd, "time ");
    writeNumber(recordFd, static_cast<unsigned long long>(now.tv_sec));
    writeText(recordFd, "\norigin ");
    writeText(recordFd, __PRETTY_FUNCTION__);
    writeText(recordFd, ": ");
    writeNumber(recordFd, __LINE__);
    writeText(recordFd, "\n");
    // The entries that were still on their way to the disk (the signal may end the process).
    if (const TRSignalSafeText* activities = unwrittenActivities.load())
        activities->writeTo(recordFd);
    if (const TRSignalSafeText* errors = unwrittenErrors.load())
        errors->writeTo(recordFd);
    writeText(recordFd, "stack\n");
    void* frames[TRCrashLog::maxFrames];
    const int count = ::backtrace(frames, TRCrashLog::maxFrames);
    ::backtrace_symbols_fd(frames, count, recordFd);
    writeText(recordFd, recordEnd);

    const struct sigaction& previous = slot.previous;
    if (isDefault(previous)) {
        // The writer mark stays: nothing else is recorded while the process ends.
        endByDefault(signal);
        return;
    }
    writer.store(0);
    wakeMainThread(signal);
    errno = savedErrno;
    if (isIgnore(previous))
        return;
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else
        previous.sa_handler(signal);
}

void TRExceptionHandler()
{
    using namespace trcrash;
    static std::atomic<bool> entered{false};
    std::type_info* type = abi::__cxa_current_exception_type();
    if (type && !entered.exchange(true)) {
        try {
            const QString name = demangled(type->name());
            QString reason;
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& exception) {
                reason = QString::fromUtf8(exception.what());
            } catch (...) {
            }
            const QStringList stack = throwerFrames();
            const QByteArray line = QStringLiteral("%1: %2\n").arg(name, reason).toUtf8();
            writeAll(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
            if (errorLog) {
                errorLog->addError(name, reason, stack, TR_LOG_ORIGIN);
                errorLog->flushError();
                errorLog->flushActivity();
            }
        } catch (...) {
        }
        // The abort that follows is the same failure: it must not leave a second entry.
        if (prepared[SIGABRT].handled)
            ::sigaction(SIGABRT, &prepared[SIGABRT].previous, nullptr);
    }
    if (previousTerminate && previousTerminate != TRExceptionHandler)
        previousTerminate();
    std::abort();
}
