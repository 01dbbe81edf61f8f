// A full-screen capture as the step a user takes: from the key press (or the command a desktop
// shortcut runs) to the PNG file on disk, against scrot, maim, Flameshot ("flameshot full -p
// DIR") and ImageMagick's import run as their users run them, one after the other on one busy
// desktop (bench/busy-desktop.sh, which fails when its windows do not come).
//
// Tavrilen's capture is started three ways: the key pressed by the benchmark itself through XTest
// on a connection it holds (the clock starts with the press, as the user's wait does: the key
// goes straight to the program's grab); the key pressed by xdotool (its start, 30-40 ms, counted
// in); the command a desktop shortcut runs ("tavrilen --action", a second process handing it over).
//
// Each benchmark reports the wall time per capture (manual time) and, per capture:
//   cpu_ms     every process of the step: for Tavrilen the running program's share and the
//              helper that presses the key (xdotool) or hands over the command (a second
//              tavrilen); for a peer its whole process, start to exit;
//   x_cpu_ms   the X server's share (reading the screen), beside it, for all alike;
//   bytes      the size of the last file; threads: the encoder threads Tavrilen uses (the peers
//              encode on one); load1: the one-minute load average at the end of the run.
// The headline is wall and CPU together: Tavrilen's encoder spreads over every core, so its wall
// time alone says nothing of the work (compare cpu_ms, and x_cpu_ms, beside the time).
// A peer that exits with a status other than 0 fails its benchmark. The first capture after a
// start (the program started anew each time, the capture 2 s after its tray item) and the
// resident memory after the first and after 20 captures are measured too.
//
// Run from a Release build, with tools/deps --bench, inside a headless desktop of the size to
// measure (repetitions give medians; interleaved, so that the machine's load meets every side
// alike), on the cores to measure with:
//   TAVRILEN_DESKTOP_SCREEN=3840x2160x24 taskset -c 7-10 tools/headless-desktop
//     build-release/bin/bench_capture_process --benchmark_repetitions=3
//     --benchmark_enable_random_interleaving=true
#include "support/LoadAverage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User and system time of a process so far, dead threads included (10 ms ticks: read it over
// a whole run of captures).
double processCpuMs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may hold spaces: state is field 3, utime 14.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A value of /proc/PID/status in KiB ("VmRSS", "RssAnon", ...).
double statusKiB(pid_t pid, const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble();
    return 0;
}

// The X server of $DISPLAY: the process that holds its listening socket.
pid_t xServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray socket = "/tmp/.X11-unix/X" + display.mid(display.indexOf(':') + 1).split('.').first();
    QFile unix(QStringLiteral("/proc/net/unix"));
    if (!unix.open(QIODevice::ReadOnly))
        return -1;
    QByteArray inode;
    for (const QByteArray& line : unix.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields.last() == socket)
            inode = fields.at(6);
    }
    if (inode.isEmpty())
        return -1;
    const QByteArray target = "socket:[" + inode + "]";
    char link[128];
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::System)) {
            const QByteArray path = QFile::encodeName(fds + QLatin1Char('/') + fd);
            const ssize_t n = ::readlink(path.constData(), link, sizeof link);
            if (n > 0 && QByteArray(link, int(n)) == target)
                return pid;
        }
    }
    return -1;
}

struct Finished {
    int status = -1;
    double wallMs = 0;
    double cpuMs = 0;
};

pid_t spawn(const QStringList& command)
{
    std::vector<QByteArray> storage;
    for (const QString& part : command)
        storage.push_back(part.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const QString program = QStandardPaths::findExecutable(command.first());
    const QByteArray path = QFile::encodeName(program.isEmpty() ? command.first() : program);
    if (::posix_spawn(&pid, path.constData(), &quiet, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

// Waits for the child; its exit status and the CPU time it used, whole.
Finished reap(pid_t pid, Clock::time_point started)
{
    Finished result;
    struct rusage usage { };
    int status = 0;
    if (::wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.wallMs = millisecondsSince(started);
    result.status = status;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return result;
}

Finished run(const QStringList& command)
{
    const auto started = Clock::now();
    const pid_t pid = spawn(command);
    return pid > 0 ? reap(pid, started) : Finished{};
}

// New PNG files in a folder, as they get their final names.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder)
        : m_folder(folder)
        , m_fd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        QDir().mkpath(folder);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
        m_known = files();
    }
    ~FolderWatch() { ::close(m_fd); }

    QStringList files() const { return QDir(m_folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name); }
    // Waits for a file not there before; its path, or nothing after the timeout.
    std::optional<QString> next(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const QString& name : files()) {
                if (!m_known.contains(name)) {
                    m_known << name;
                    return m_folder + QLatin1Char('/') + name;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, int(left)) > 0) {
                char buffer[4096];
                while (::read(m_fd, buffer, sizeof buffer) > 0) { }
            }
        }
    }

private:
    QString m_folder;
    int m_fd;
    QStringList m_known;
};

// The program as a user has it: its tray item in the test tray, saving every capture into the
// Pictures folder without a panel, other settings as they come.
class RunningTavrilen {
public:
    RunningTavrilen()
    {
        const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tavrilen");
        QDir().mkpath(settings);
        QFile file(settings + QStringLiteral("/settings.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QJsonDocument(QJsonObject{{"General", QJsonObject{{"after screenshot", 1}}},
                                             {"Advanced", QJsonObject{{"Always Save", true}}}})
                       .toJson());
    }
    ~RunningTavrilen() { stop(); }

    static QString binary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrilen"); }

    // Starts it and waits for its tray item; then gives it `settle` to finish starting.
    bool start(QProcess& tray, std::chrono::milliseconds settle)
    {
        m_pid = spawn({binary()});
        if (m_pid <= 0)
            return false;
        for (int i = 0; i < 2000; ++i) {
            if (tray.canReadLine() || tray.waitForReadyRead(10)) {
                const QByteArray line = tray.readLine();
                if (line.startsWith("tray: item registered")) {
                    QThread::msleep(quint64(settle.count()));
                    return true;
                }
            }
        }
        return false;
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

struct Desktop {
    QTemporaryDir home;
    QString pictures;
    QProcess tray;
    pid_t xServer = -1;
    RunningTavrilen tavrilen;
    bool ready = false;
    QString problem;

    static QString fresh(QTemporaryDir& dir)
    {
        const QString path = dir.path();
        qputenv("HOME", QFile::encodeName(path));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path + QStringLiteral("/.local/share")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(path + QStringLiteral("/.local/state")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path + QStringLiteral("/.cache")));
        return path + QStringLiteral("/Pictures/Tavrilen");
    }

    Desktop()
        : pictures(fresh(home))
    {
        // Flameshot as it runs once its user has seen the welcome: no messages, no update check.
        QDir().mkpath(home.path() + QStringLiteral("/.config/flameshot"));
        QFile flameshot(home.path() + QStringLiteral("/.config/flameshot/flameshot.ini"));
        if (flameshot.open(QIODevice::WriteOnly))
            flameshot.write("[General]\nshowStartupLaunchMessage=false\nshowHelp=false\nstartupLaunch=false\n"
                            "checkForUpdates=false\nshowDesktopNotification=false\n");
        if (run({QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/busy-desktop.sh")}).status != 0) {
            problem = QStringLiteral("bench/busy-desktop.sh failed (tools/deps --bench)");
            return;
        }
        xServer = xServerPid();
        tray.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrilen_test_tray_host"), {});
        if (!tray.waitForReadyRead(10000) || !tray.readLine().startsWith("tray: ready")) {
            problem = QStringLiteral("the test tray did not start");
            return;
        }
        if (!tavrilen.start(tray, std::chrono::milliseconds(2000))) {
            problem = QStringLiteral("Tavrilen's tray item did not come");
            return;
        }
        ready = true;
    }
    ~Desktop()
    {
        tavrilen.stop();
        tray.kill();
        tray.waitForFinished();
    }
};

Desktop& desktop()
{
    static Desktop d;
    return d;
}

void reportCommon(benchmark::State& state, double cpuMs, double xCpuMs, qint64 bytes)
{
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["x_cpu_ms"] = xCpuMs / n;
    state.counters["bytes"] = double(bytes);
    state.counters["load1"] = bench_support::oneMinuteLoad();
}

// Presses a chord of keys through XTest on a connection of its own, held open: the press costs
// a request, as a real key's does, and nothing starts.
class KeyPresser {
public:
    KeyPresser()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~KeyPresser()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

    // Presses the keys in order and lets go of them in reverse; false when one has no key.
    bool press(std::initializer_list<xcb_keysym_t> chord)
    {
        if (!m_symbols)
            return false;
        std::vector<xcb_keycode_t> keys;
        for (const xcb_keysym_t symbol : chord) {
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, symbol);
            if (!codes || codes[0] == XCB_NO_SYMBOL) {
                std::free(codes);
                return false;
            }
            keys.push_back(codes[0]);
            std::free(codes);
        }
        for (const xcb_keycode_t key : keys)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        return xcb_flush(m_connection) > 0;
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols = nullptr;
};

// Our program: the trigger (a process that presses the key or hands over the command), then the
// file. The program's own CPU is read over the whole run, after it has gone quiet.
void measureTavrilen(benchmark::State& state, const QStringList& trigger)
{
    Desktop& d = desktop();
    if (!d.ready) {
        state.SkipWithError(qPrintable(d.problem));
        return;
    }
    FolderWatch watch(d.pictures);
    const pid_t program = d.tavrilen.pid();
    const double programBefore = processCpuMs(program);
    const double xBefore = processCpuMs(d.xServer);
    double helperCpu = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const pid_t helper = spawn(trigger);
        const std::optional<QString> file = watch.next(20000);
        const double wall = millisecondsSince(started);
        const Finished finished = reap(helper, started);
        if (!file || finished.status != 0) {
            state.SkipWithError(file ? "the trigger failed" : "no file came");
            return;
        }
        state.SetIterationTime(wall / 1000.0);
        helperCpu += finished.cpuMs;
        bytes = QFileInfo(*file).size();
        // What the capture still does after the file (the notice, letting go of memory) is its
        // cost too, and must not overlap the next one.
        state.PauseTiming();
        QThread::msleep(300);
        state.ResumeTiming();
    }
    reportCommon(state, processCpuMs(program) - programBefore + helperCpu, processCpuMs(d.xServer) - xBefore, bytes);
    state.counters["threads"] = QThread::idealThreadCount();
    state.counters["rss_MiB"] = statusKiB(program, "VmRSS") / 1024.0;
}

// The key pressed by the benchmark's own connection: from the press to the file.
void BM_TavrilenKeyPress(benchmark::State& state)
{
    Desktop& d = desktop();
    if (!d.ready) {
        state.SkipWithError(qPrintable(d.problem));
        return;
    }
    KeyPresser keys;
    FolderWatch watch(d.pictures);
    const pid_t program = d.tavrilen.pid();
    const double programBefore = processCpuMs(program);
    const double xBefore = processCpuMs(d.xServer);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        if (!keys.press({XK_Control_L, XK_Alt_L, XK_6})) {
            state.SkipWithError("the keys could not be pressed (XTest)");
            return;
        }
        const std::optional<QString> file = watch.next(20000);
        const double wall = millisecondsSince(started);
        if (!file) {
            state.SkipWithError("no file came");
            return;
        }
        state.SetIterationTime(wall / 1000.0);
        bytes = QFileInfo(*file).size();
        state.PauseTiming();
        QThread::msleep(300);
        state.ResumeTiming();
    }
    reportCommon(state, processCpuMs(program) - programBefore, processCpuMs(d.xServer) - xBefore, bytes);
    state.counters["threads"] = QThread::idealThreadCount();
    state.counters["rss_MiB"] = statusKiB(program, "VmRSS") / 1024.0;
}

void BM_TavrilenHotKey(benchmark::State& state)
{
    measureTavrilen(state, {QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("ctrl+alt+6")});
}

void BM_TavrilenAction(benchmark::State& state)
{
    measureTavrilen(state,
                    {RunningTavrilen::binary(), QStringLiteral("--action"), QStringLiteral("Capture Fullscreen")});
}

// A peer writing the file itself; the file is complete when it exits. prepare runs before each
// capture, made answers the file it wrote (empty when none).
void measurePeer(benchmark::State& state, const QStringList& command, const std::function<void()>& prepare,
                 const std::function<QString()>& made)
{
    Desktop& d = desktop();
    if (!d.ready) {
        state.SkipWithError(qPrintable(d.problem));
        return;
    }
    if (QStandardPaths::findExecutable(command.first()).isEmpty()) {
        state.SkipWithError(qPrintable(command.first() + QStringLiteral(" is not installed (tools/deps --bench)")));
        return;
    }
    const double xBefore = processCpuMs(d.xServer);
    double cpu = 0;
    QString file;
    for (auto _ : state) {
        prepare();
        const Finished finished = run(command);
        file = made();
        if (finished.status != 0 || file.isEmpty()) {
            state.SkipWithError(qPrintable(command.first()
                                           + QStringLiteral(" failed with status %1")
                                                 .arg(WIFEXITED(finished.status) ? WEXITSTATUS(finished.status) : -1)));
            return;
        }
        state.SetIterationTime(finished.wallMs / 1000.0);
        cpu += finished.cpuMs;
        state.PauseTiming();
        QThread::msleep(300);
        state.ResumeTiming();
    }
    reportCommon(state, cpu, processCpuMs(d.xServer) - xBefore, QFileInfo(file).size());
    state.counters["threads"] = 1;
}

void measurePeer(benchmark::State& state, const QStringList& command, const QString& output)
{
    measurePeer(
        state, command, [output] { QFile::remove(output); },
        [output] { return QFileInfo(output).isFile() ? output : QString(); });
}

QString peerOutput(const QString& name)
{
    return desktop().home.path() + QLatin1Char('/') + name;
}

void BM_Scrot(benchmark::State& state)
{
    const QString out = peerOutput(QStringLiteral("scrot.png"));
    measurePeer(state, {QStringLiteral("scrot"), QStringLiteral("--overwrite"), out}, out);
}

void BM_Maim(benchmark::State& state)
{
    const QString out = peerOutput(QStringLiteral("maim.png"));
    measurePeer(state, {QStringLiteral("maim"), out}, out);
}

void BM_Import(benchmark::State& state)
{
    const QString out = peerOutput(QStringLiteral("import.png"));
    measurePeer(state, {QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), out}, out);
}

// Flameshot's full-screen capture to a folder, as its users bind it to a key (its own names for
// the files; no window of it stays).
void BM_Flameshot(benchmark::State& state)
{
    const QString folder = peerOutput(QStringLiteral("flameshot"));
    QDir().mkpath(folder);
    const auto empty = [folder] {
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + QLatin1Char('/') + name);
    };
    const auto written = [folder] {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
        return files.isEmpty() ? QString() : folder + QLatin1Char('/') + files.first();
    };
    measurePeer(state, {QStringLiteral("flameshot"), QStringLiteral("full"), QStringLiteral("-p"), folder}, empty,
                written);
}

// The first capture after a start: the program started anew for each, the key pressed 2 s after
// its tray item (once start-up is over).
void BM_TavrilenFirstCaptureAfterStart(benchmark::State& state)
{
    Desktop& d = desktop();
    if (!d.ready) {
        state.SkipWithError(qPrintable(d.problem));
        return;
    }
    d.tavrilen.stop();
    FolderWatch watch(d.pictures);
    for (auto _ : state) {
        state.PauseTiming();
        RunningTavrilen fresh;
        if (!fresh.start(d.tray, std::chrono::milliseconds(2000))) {
            state.SkipWithError("Tavrilen's tray item did not come");
            break;
        }
        state.ResumeTiming();
        const auto started = Clock::now();
        const Finished pressed = run({QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("ctrl+alt+6")});
        const std::optional<QString> file = watch.next(20000);
        state.SetIterationTime(millisecondsSince(started) / 1000.0);
        state.PauseTiming();
        if (!file || pressed.status != 0)
            state.SkipWithError("no file came");
        QThread::msleep(300);
        fresh.stop();
        state.ResumeTiming();
    }
    d.tavrilen.start(d.tray, std::chrono::milliseconds(2000));
}

// Resident memory of the running program after its first capture and after 20, each read once
// the capture is over (the notice shown, memory given back).
void BM_TavrilenResidentMemory(benchmark::State& state)
{
    Desktop& d = desktop();
    if (!d.ready) {
        state.SkipWithError(qPrintable(d.problem));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d.tavrilen.stop();
        RunningTavrilen fresh;
        if (!fresh.start(d.tray, std::chrono::milliseconds(2000))) {
            state.SkipWithError("Tavrilen's tray item did not come");
            break;
        }
        FolderWatch watch(d.pictures);
        const double idle = statusKiB(fresh.pid(), "VmRSS");
        double first = 0;
        for (int i = 1; i <= 20; ++i) {
            run({QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("ctrl+alt+6")});
            if (!watch.next(20000)) {
                state.SkipWithError("no file came");
                break;
            }
            QThread::msleep(500);
            if (i == 1)
                first = statusKiB(fresh.pid(), "VmRSS");
        }
        state.counters["idle_MiB"] = idle / 1024.0;
        state.counters["after_1_MiB"] = first / 1024.0;
        state.counters["after_20_MiB"] = statusKiB(fresh.pid(), "VmRSS") / 1024.0;
        state.counters["shmem_MiB"] = statusKiB(fresh.pid(), "RssShmem") / 1024.0;
        state.counters["anon_MiB"] = statusKiB(fresh.pid(), "RssAnon") / 1024.0;
        fresh.stop();
        d.tavrilen.start(d.tray, std::chrono::milliseconds(2000));
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_TavrilenKeyPress)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_TavrilenHotKey)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_TavrilenAction)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Scrot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Maim)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Flameshot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_TavrilenFirstCaptureAfterStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_TavrilenResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
