// Ten seconds of a 1920×1080 screen recorded at 30 fps, by the recording module as the program
// records (its own threads, libx264 "veryfast" tuned for a file) beside the ffmpeg program's
// x11grab with the same encoder and preset and the same 4:2:0 pictures (-pix_fmt yuv420p), run
// as its users run it, one after the other in one run on one busy desktop (bench/busy-desktop.sh).
// Each side records in a process of its own, so that its CPU time and peak memory are its
// whole process's. Reported per recording, beside the wall time (manual time):
//   seconds    the movie's duration (ffprobe), which every rate below is divided by;
//   fps        frames in the movie per second of it (ffprobe counts them);
//   new_fps    pictures newly grabbed per second: ffmpeg repeats a late picture to keep its
//              constant rate (its "dup_frames" are taken off); Tavrilen shows the previous
//              picture longer instead, so its fps is its new_fps;
//   cpu_cores  CPU time of the recording process per second of wall time;
//   rss_mib    the recording process's peak resident memory (everything it maps, libraries
//              included; for Tavrilen the forked bench process with the recording module);
//   mib        the movie's size;
//   ssim, psnr the movie's pictures against a lossless grab of the same desktop taken just
//              before (the clock's hand moves in both alike).
//
// Run from a Release build inside a headless desktop of that size:
//   TAVRILEN_DESKTOP_SCREEN=1920x1080x24 tools/headless-desktop sh -c 'bench/busy-desktop.sh;
//     build-release/bin/bench_recorder_screen'
#include "RecorderBenchParts.h"
#include "RecordingJobRun.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int seconds = 10;
constexpr int framerate = 30;

// The desktop as it is now, losslessly: the reference both movies are compared with.
struct Reference {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("desktop.png"));
    bool ready = false;
};

Reference& reference()
{
    static Reference grabbed = [] {
        Reference made;
        made.ready = QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i",
                                        qEnvironmentVariable("DISPLAY"), "-frames:v", "1", made.path})
                     == 0;
        return made;
    }();
    return grabbed;
}

// Mean SSIM and PSNR of every picture of the movie against the reference.
std::pair<double, double> qualityOf(const QString& movie)
{
    if (!reference().ready)
        return {0, 0};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-nostats", "-i", movie, "-loop", "1", "-i", reference().path, "-lavfi",
                  "[1:v]format=yuv420p[ref];[0:v]format=yuv420p[m];[m][ref]ssim=shortest=1;[0:v]format=yuv420p[m2];"
                  "[1:v]format=yuv420p[ref2];[m2][ref2]psnr=shortest=1",
                  "-f", "null", "-"});
    ffmpeg.waitForFinished(600000);
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const auto ssim = QRegularExpression(QStringLiteral("SSIM .* All:([0-9.]+)")).match(log);
    const auto psnr = QRegularExpression(QStringLiteral("PSNR .* average:([0-9.inf]+)")).match(log);
    return {ssim.hasMatch() ? ssim.captured(1).toDouble() : 0, psnr.hasMatch() ? psnr.captured(1).toDouble() : 0};
}

void report(benchmark::State& state, double wall, const rusage& usage, const QString& movie, int duplicated)
{
    const double length = durationOf(movie);
    const int frames = framesIn(movie);
    const auto [ssim, psnr] = qualityOf(movie);
    state.SetIterationTime(wall);
    state.counters["seconds"] = length;
    state.counters["fps"] = length > 0 ? frames / length : 0;
    state.counters["new_fps"] = length > 0 ? (frames - duplicated) / length : 0;
    state.counters["cpu_cores"] = cpuSeconds(usage) / wall;
    state.counters["rss_mib"] = double(usage.ru_maxrss) / 1024;
    state.counters["mib"] = double(QFile(movie).size()) / (1024 * 1024);
    state.counters["ssim"] = ssim;
    state.counters["psnr"] = psnr;
}

// Runs the work in a child process: its wall time and its whole process's usage.
bool inChild(const std::function<int()>& work, double* wall, rusage* usage)
{
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    int status = 0;
    wait4(pid, &status, 0, usage);
    *wall = std::chrono::duration<double>(Clock::now() - begin).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int recordWithTavrilen(const QString& output)
{
    TRError error;
    TRRecordingCodec* codec = TRRecordingModule::codec(&error);
    if (!codec)
        return 2;
    TRRecordingRequest request;
    request.display = qEnvironmentVariable("DISPLAY");
    request.area = QRect(0, 0, 1920, 1080);
    request.framerate = framerate;
    request.output = output;
    RecordingJobRun run(*codec, request);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const bool ok = run.finish();
    return ok ? 0 : 1;
}

void BM_TavrilenRecording(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("tavrilen.mp4"));
        double wall = 0;
        rusage usage{};
        if (!inChild([&] { return recordWithTavrilen(output); }, &wall, &usage)) {
            state.SkipWithError("the recording failed");
            return;
        }
        report(state, wall, usage, output, 0);
        // What the forked process held before it recorded (the bench process it copies).
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        state.counters["base_rss_mib"] = double(self.ru_maxrss) / 1024;
    }
}
BENCHMARK(BM_TavrilenRecording)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_FfmpegX11grab(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("ffmpeg.mp4"));
        const QString progress = folder.filePath(QStringLiteral("progress.txt"));
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray out = output.toUtf8();
        const QByteArray progressPath = progress.toUtf8();
        const QByteArray duration = QByteArray::number(seconds);
        const QByteArray rate = QByteArray::number(framerate);
        double wall = 0;
        rusage usage{};
        const bool ok = inChild(
            [&] {
                execlp("ffmpeg", "ffmpeg", "-loglevel", "error", "-y", "-progress", progressPath.constData(), "-f",
                       "x11grab", "-framerate", rate.constData(), "-video_size", "1920x1080", "-i",
                       display.constData(), "-t", duration.constData(), "-c:v", "libx264", "-preset", "veryfast",
                       "-pix_fmt", "yuv420p", out.constData(), static_cast<char*>(nullptr));
                return 127;
            },
            &wall, &usage);
        if (!ok) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        // The last progress report counts the pictures it repeated.
        QFile file(progress);
        int duplicated = 0;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("dup_frames="))
                    duplicated = line.mid(11).toInt();
        report(state, wall, usage, output, duplicated);
    }
}
BENCHMARK(BM_FfmpegX11grab)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
