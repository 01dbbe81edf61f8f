// Ten seconds of a 1920×1080 screen recorded at 30 fps, by the recording module as the program
// records (its own threads, libx264 "veryfast") beside the ffmpeg program's x11grab with the same
// encoder and preset, run as its users run it, one after the other on one busy desktop
// (bench/busy-desktop.sh). Reported per recording, beside the wall time (manual time):
//   fps        frames in the movie per second of recording (ffprobe counts them);
//   dropped    frames short of 30 per second (ffmpeg repeats a late picture to keep its constant
//              rate, so its movie has 30 frames per second whatever it grabbed; Tavrilen shows the
//              previous picture longer instead, so a grab it missed counts here);
//   cpu_cores  CPU time of the recording (every thread of it; for ffmpeg its whole process) per
//              second of wall time;
//   rss_mib    the recording's resident memory: for Tavrilen the growth of this process's peak
//              while it records, for ffmpeg its process's peak.
//
// Run from a Release build inside a headless desktop of that size:
//   TAVRILEN_DESKTOP_SCREEN=1920x1080x24 tools/headless-desktop sh -c 'bench/busy-desktop.sh;
//     build-release/bin/bench_recorder_screen'
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int seconds = 10;
constexpr int framerate = 30;

double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int framesIn(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(120000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt();
}

void report(benchmark::State& state, double wall, double cpu, double rssMib, int frames)
{
    state.SetIterationTime(wall);
    state.counters["fps"] = double(frames) / seconds;
    state.counters["dropped"] = std::max(0, seconds * framerate - frames);
    state.counters["cpu_cores"] = cpu / wall;
    state.counters["rss_mib"] = rssMib;
}

void BM_TavrilenRecording(benchmark::State& state)
{
    TRError error;
    TRRecordingCodec* codec = TRRecordingModule::codec(&error);
    if (!codec) {
        state.SkipWithError(error.description.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QTemporaryDir folder;
        TRRecordingRequest request;
        request.display = qEnvironmentVariable("DISPLAY");
        request.area = QRect(0, 0, 1920, 1080);
        request.framerate = framerate;
        request.output = folder.filePath(QStringLiteral("tavrilen.mp4"));
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
        std::atomic<bool> ok{false};
        TRRecordingJob::Events events;
        events.started = [&] { started = true; };
        events.finished = [&](bool success, const TRError&) {
            ok = success;
            finished = true;
        };
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto begin = Clock::now();
        auto job = codec->record(request, events);
        while (!started && !finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        job->finish();
        while (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        job.reset();
        const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        if (!ok) {
            state.SkipWithError("the recording failed");
            return;
        }
        report(state, wall, cpuSeconds(after) - cpuSeconds(before), double(after.ru_maxrss - before.ru_maxrss) / 1024,
               framesIn(request.output));
    }
}
BENCHMARK(BM_TavrilenRecording)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_FfmpegX11grab(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("ffmpeg.mp4"));
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray out = output.toUtf8();
        const QByteArray duration = QByteArray::number(seconds);
        const QByteArray rate = QByteArray::number(framerate);
        const auto begin = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("ffmpeg", "ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate", rate.constData(),
                   "-video_size", "1920x1080", "-i", display.constData(), "-t", duration.constData(), "-c:v", "libx264",
                   "-preset", "veryfast", out.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        report(state, wall, cpuSeconds(usage), double(usage.ru_maxrss) / 1024, framesIn(output));
    }
}
BENCHMARK(BM_FfmpegX11grab)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
