// Ten seconds of a Wayland desktop's screen recorded at 30 fps from the desktop portal's monitor
// cast, as the user waits for them: by the recording module as the program records (the cast read
// through libpipewire, the newest frame handed to libx264 "veryfast" at the frame rate), and by
// GStreamer's own pipeline on the same kind of stream, "pipewiresrc ! videoconvert ! x264enc" with
// the same preset, thread count, rate factor, B-frames and look-ahead, into MP4. Both ask the
// desktop for at most 30 frames a second. The screen shows bench/wayland_busy.py, which changes at
// every frame the compositor draws. Each side records in a process of its own, so that its CPU
// time and peak memory are its whole process's. Reported per recording, beside the wall time:
//   seconds    the movie's duration (ffprobe), which the rates below are divided by;
//   cast_fps   frames the desktop's stream delivered per second (GStreamer encodes each, so it is
//              the frames of its movie);
//   fps        frames in the movie per second of it: Tavrilen hands a picture every frame of the
//              recording, repeating the newest when the desktop sent none;
//   cpu_cores  CPU time of the recording process per second of wall time;
//   rss_mib    the recording process's peak resident memory (everything it maps, libraries
//              included);
//   base_mib   for Tavrilen, what its process held once the recording module and PipeWire were
//              loaded, before the recording started (the rest is the recording's own);
//   mib        the movie's size.
//
// Run it from a Release build with bench/recorder_wayland.sh, which starts headless GNOME
// sessions of 1280 × 720 and 1920 × 1080 and runs it in each (as root; tools/deps --bench).
#include "RecorderBenchParts.h"
#include "RecordingJobRun.h"
#include "foundation/TRError.h"
#include "platform/TRCastFrameReader.h"
#include "platform/TRDesktopPortal.h"
#include "platform/TRPortalScreenCast.h"
#include "recorder/TRCastPictures.h"
#include "recorder/TRPortalMonitorCast.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int seconds = 10;
constexpr int framerate = 30;

// The busy screen, shown once for the whole run.
struct BusyScreen {
    QProcess window;
    bool shown = false;
    BusyScreen()
    {
        window.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("TAVRILEN_WAYLAND_BUSY")});
        QByteArray said;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until && !said.contains("drawn") && window.state() != QProcess::NotRunning) {
            window.waitForReadyRead(100);
            said += window.readAllStandardOutput();
        }
        shown = said.contains("drawn");
    }
    ~BusyScreen()
    {
        window.kill();
        window.waitForFinished(5000);
    }
};

BusyScreen& busyScreen()
{
    static BusyScreen screen;
    return screen;
}

// The desktop's choice of its monitor, kept as after the user chose it once (GNOME); each cast
// gives the token of the next.
QString& castToken()
{
    static QString token = [] {
        QProcess seed;
        seed.start(QStringLiteral("/usr/bin/python3"),
                   {qEnvironmentVariable("TAVRILEN_WAYLAND_SEED"), QStringLiteral("monitor-cast")});
        seed.waitForFinished(20000);
        return QString::fromUtf8(seed.readAllStandardOutput()).trimmed();
    }();
    return token;
}

// A running monitor cast; closing it (destroying it) ends the cast.
struct Cast {
    std::unique_ptr<TRDesktopPortal> portal;
    std::unique_ptr<TRPortalScreenCast> session;
    int fd = -1;
    quint32 node = 0;
    QSize size;
};

std::optional<Cast> openCast()
{
    Cast cast;
    cast.portal = std::make_unique<TRDesktopPortal>(QDBusConnection::sessionBus());
    cast.session = std::make_unique<TRPortalScreenCast>(*cast.portal);
    TRPortalScreenCast::Options options;
    options.types = TRPortalScreenCast::monitor;
    options.restoreToken = castToken();
    options.cursorMode = TRPortalScreenCast::cursorEmbedded;
    options.timeout = std::chrono::seconds(20);
    std::optional<TRPortalScreenCast::Started> started;
    QEventLoop loop;
    cast.session->start(options, [&](const TRPortalScreenCast::Started& answer) {
        started = answer;
        loop.quit();
    });
    if (!started)
        loop.exec();
    if (!started || !started->ok())
        return std::nullopt;
    castToken() = started->restoreToken;
    cast.fd = started->remoteFd;
    cast.node = started->streams.first().node;
    cast.size = started->streams.first().size;
    return cast;
}

// Runs the program with the cast's descriptor open in it; its wall time and whole usage. The
// stop, when given, runs `stopAfter` seconds after the start.
bool runProgram(const QByteArray& program, const QList<QByteArray>& arguments, int keepFd, double* wall,
                rusage* usage, std::optional<int> stopAfter = std::nullopt)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The descriptor stays open across exec; the child reads the cast through it.
        fcntl(keepFd, F_SETFD, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (stopAfter) {
        std::this_thread::sleep_for(std::chrono::seconds(*stopAfter));
        kill(pid, SIGINT);
    }
    int status = 0;
    wait4(pid, &status, 0, usage);
    *wall = std::chrono::duration<double>(Clock::now() - begin).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(benchmark::State& state, double wall, const rusage& usage, const QString& movie, double castFrames)
{
    const double length = durationOf(movie);
    const int frames = framesIn(movie);
    state.SetIterationTime(wall);
    state.counters["seconds"] = length;
    state.counters["cast_fps"] = length > 0 ? castFrames / length : 0;
    state.counters["fps"] = length > 0 ? frames / length : 0;
    state.counters["cpu_cores"] = cpuSeconds(usage) / wall;
    state.counters["rss_mib"] = double(usage.ru_maxrss) / 1024;
    state.counters["mib"] = double(QFile(movie).size()) / (1024 * 1024);
}

bool ready(benchmark::State& state)
{
    if (!busyScreen().shown) {
        state.SkipWithError("the busy window did not show (run it in a Wayland session: bench/recorder_wayland.sh)");
        return false;
    }
    if (castToken().isEmpty()) {
        state.SkipWithError("the desktop's choice of its monitor could not be kept");
        return false;
    }
    return true;
}

// The desktop's monitor cast for one recording; none (and the benchmark skipped) when the
// session is not ready or the desktop casts nothing.
std::optional<Cast> readyCast(benchmark::State& state)
{
    if (!ready(state))
        return std::nullopt;
    std::optional<Cast> cast = openCast();
    if (!cast)
        state.SkipWithError("the desktop did not cast its monitor");
    return cast;
}

void BM_TavrilenCastRecording(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<Cast> cast = readyCast(state);
        if (!cast)
            return;
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("tavrilen.mp4"));
        double wall = 0;
        rusage usage{};
        const bool ok = runProgram(QCoreApplication::applicationFilePath().toUtf8(),
                                   {"--record-cast", QByteArray::number(cast->fd), QByteArray::number(cast->node),
                                    QByteArray::number(cast->size.width()), QByteArray::number(cast->size.height()),
                                    output.toUtf8()},
                                   cast->fd, &wall, &usage);
        ::close(cast->fd);
        if (!ok) {
            state.SkipWithError("the recording failed");
            return;
        }
        QFile count(output + QStringLiteral(".frames"));
        const double delivered = count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toDouble() : 0;
        report(state, wall, usage, output, delivered);
        QFile base(output + QStringLiteral(".base"));
        state.counters["base_mib"] = base.open(QIODevice::ReadOnly) ? base.readAll().toDouble() / 1024 : 0;
    }
}
BENCHMARK(BM_TavrilenCastRecording)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_GStreamerCastRecording(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<Cast> cast = readyCast(state);
        if (!cast)
            return;
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("gstreamer.mp4"));
        // As the program's encoder: "veryfast", two threads, rate factor 21, three B-frames, a
        // look-ahead of five frames in step with the encoding, a key frame every ten seconds.
        const QByteArray pipeline = QStringLiteral(
                                        "pipewiresrc fd=%1 path=%2 do-timestamp=true ! video/x-raw,max-framerate=%3/1 "
                                        "! videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=veryfast "
                                        "threads=2 pass=qual quantizer=21 bframes=3 rc-lookahead=5 key-int-max=%4 "
                                        "option-string=sync-lookahead=0 ! mp4mux ! filesink location=%5")
                                        .arg(cast->fd)
                                        .arg(cast->node)
                                        .arg(framerate)
                                        .arg(framerate * 10)
                                        .arg(output)
                                        .toUtf8();
        QList<QByteArray> arguments{"-q", "-e"};
        for (const QByteArray& part : pipeline.split(' '))
            arguments << part;
        double wall = 0;
        rusage usage{};
        const bool ok = runProgram("gst-launch-1.0", arguments, cast->fd, &wall, &usage, seconds);
        ::close(cast->fd);
        if (!ok || !QFile::exists(output)) {
            state.SkipWithError("gst-launch-1.0 failed (tools/deps --bench installs GStreamer's tools and x264enc)");
            return;
        }
        report(state, wall, usage, output, framesIn(output));
    }
}
BENCHMARK(BM_GStreamerCastRecording)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The recording process of the program's side: the cast's stream read as the program reads it,
// recorded by the recording module for ten seconds.
int recordCast(int fd, quint32 node, const QSize& size, const QString& output)
{
    TRError error;
    TRRecordingCodec* codec = TRRecordingModule::codec(&error);
    if (!codec)
        return 2;
    auto pictures = std::make_shared<TRCastPictures>();
    TRCastFrameReader::Handlers handlers;
    handlers.frame = [pictures](const QImage& frame) {
        if (const auto layout = TRPortalMonitorCast::layoutOf(frame.format()))
            pictures->put(frame.constBits(), int(frame.bytesPerLine()), frame.size(), *layout);
    };
    handlers.ended = [pictures](const QString& reason) { pictures->end(reason); };
    QString why;
    std::unique_ptr<TRCastFrameReader> reader = TRCastFrameReader::open(fd, node, handlers, &why, framerate);
    if (!reader)
        return 3;
    // What the process holds before it records: libraries, the module, PipeWire's loop.
    rusage loaded{};
    getrusage(RUSAGE_SELF, &loaded);
    QFile base(output + QStringLiteral(".base"));
    if (base.open(QIODevice::WriteOnly))
        base.write(QByteArray::number(qlonglong(loaded.ru_maxrss)));
    TRRecordingRequest request;
    request.cast = pictures;
    request.castMonitor = size;
    request.area = QRect(QPoint(0, 0), size);
    request.framerate = framerate;
    request.output = output;
    RecordingJobRun run(*codec, request);
    const std::uint64_t before = pictures->count();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::uint64_t delivered = pictures->count() - before;
    const bool ok = run.finish();
    reader.reset();
    QFile count(output + QStringLiteral(".frames"));
    if (count.open(QIODevice::WriteOnly))
        count.write(QByteArray::number(qulonglong(delivered)));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 7 && QByteArray(argv[1]) == "--record-cast")
        return recordCast(atoi(argv[2]), quint32(atoi(argv[3])), QSize(atoi(argv[4]), atoi(argv[5])),
                          QString::fromLocal8Bit(argv[6]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
