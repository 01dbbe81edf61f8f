// A 10-s 1920x1080 screen clip (the busy-desktop screenshot scrolling, every frame moved) to a 10-fps GIF: the
// viewer's converter (two passes over the movie through libavfilter, streaming) beside the
// ffmpeg command line in one pass (palette and mapping in one graph, which holds the frames)
// and in two passes (palette to a file, then mapping). Each runs in a process of its own, so
// that its wall time, CPU time, peak resident memory (max_rss_mib) and bytes are its own.
// Run from a Release build: build-release/bin/bench_image_gif
#include "image/TRMovieExporter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>

namespace {
struct GifFixture {
    QTemporaryDir dir;
    QString movie;
    bool ready = false;
};

GifFixture& gifFixture()
{
    static GifFixture fixture = [] {
        GifFixture made;
        made.movie = made.dir.path() + QStringLiteral("/screen.mp4");
        // The screenshot scrolling up by four pixels a frame at 30 fps, as a screen recording of
        // a scrolled page would: the picture stacked on itself, a window of it moving down.
        const int status = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-loop", "1", "-framerate", "30", "-i",
             QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/fixtures/busy-desktop-1920x1080.png"), "-filter_complex",
             "[0:v]split[a][b];[a][b]vstack,crop=1920:1080:0:'mod(4*n,1080)',format=yuv420p", "-t", "10", "-c:v",
             "libx264", "-preset", "veryfast", made.movie});
        made.ready = status == 0;
        return made;
    }();
    return fixture;
}

// Runs the work in a child process; the child's wall and CPU time and peak memory are reported.
void gifRunChild(benchmark::State& state, const std::function<bool()>& work, const QString& output)
{
    if (!gifFixture().ready) {
        state.SkipWithError("ffmpeg could not make the clip (tools/deps)");
        return;
    }
    double cpu = 0;
    long rss = 0;
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(work() ? 0 : 1);
        int status = 0;
        struct rusage usage { };
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        rss = std::max(rss, usage.ru_maxrss);
    }
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["max_rss_mib"] = double(rss) / 1024.0;
    state.counters["bytes"] = double(QFile(output).size());
}

bool gifFfmpeg(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments) == 0;
}

void BM_GifTavrilen(benchmark::State& state)
{
    const QString out = gifFixture().dir.path() + QStringLiteral("/tavrilen.gif");
    gifRunChild(
        state,
        [out] {
            const std::atomic<bool> never{false};
            return TRMovieExporter::exportGif(gifFixture().movie, 0, 1, 10, 100, out, never, {}, nullptr);
        },
        out);
}

void BM_GifFfmpegOnePass(benchmark::State& state)
{
    const QString out = gifFixture().dir.path() + QStringLiteral("/one-pass.gif");
    gifRunChild(
        state,
        [out] {
            return gifFfmpeg({"-i", gifFixture().movie, "-vf",
                              "fps=10,split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:"
                              "bayer_scale=5:diff_mode=rectangle",
                              out});
        },
        out);
}

void BM_GifFfmpegTwoPass(benchmark::State& state)
{
    const QString out = gifFixture().dir.path() + QStringLiteral("/two-pass.gif");
    const QString palette = gifFixture().dir.path() + QStringLiteral("/palette.png");
    gifRunChild(
        state,
        [out, palette] {
            return gifFfmpeg({"-i", gifFixture().movie, "-vf", "fps=10,palettegen=stats_mode=diff", palette})
                   && gifFfmpeg({"-i", gifFixture().movie, "-i", palette, "-lavfi",
                                 "fps=10[x];[x][1:v]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle", out});
        },
        out);
}
} // namespace

BENCHMARK(BM_GifTavrilen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_GifFfmpegOnePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_GifFfmpegTwoPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
