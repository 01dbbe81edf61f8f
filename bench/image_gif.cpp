// A 10-s 1920x1080 screen clip to a 10-fps GIF: the viewer's converter (two passes over the movie
// through libavfilter, streaming) beside the ffmpeg command line in two passes (palette to a
// file, then mapping, the same filters) and in one pass (palette and mapping in one graph, which
// holds the frames); and the save panel's size estimate of the same GIF, against the GIF written.
// Two clips: the busy-desktop screenshot scrolling (every frame moved), and a screen recording's
// kind of motion (a window of it scrolling for 3 s, still for 4 s, scrolling again).
//
// Each conversion and each estimate runs in a process of its own, started afresh (not forked
// from this one), so that its wall time, CPU time and peak resident memory are its own; the
// sides take turns, round after round (the machine's load moves while they run), and the
// figures are the medians over the rounds: wall_ms, cpu_ms, max_rss_mib and bytes per side,
// and for the estimate its CPU as a share of the conversion's and its error against the GIF;
// beside it the same share less what starting a child costs (start_cpu_ms: loading the media
// libraries and opening the movie, which the running program does not pay per estimate), and
// the machine's load.
// The program's own memory while the user saves (the estimate, then the GIF, in the running
// program) is measured by bench/gif-save.sh.
// Targets: conversion wall <= 0.8x ffmpeg's two passes, peak memory <= 1.2x theirs; the
// estimate within 15 % of the GIF at <= 10 % of the conversion's CPU.
// Run from a Release build: build-release/bin/bench_image_gif [--benchmark_filter=...]
// (TAVRILEN_GIF_ROUNDS sets the rounds, 3 by default; BM_GifEstimateAcrossSettings holds the estimate
// to the GIF over the settings users pick, on more movies given in TAVRILEN_GIF_MOVIES.)
#include "image/TRMovieExporter.h"
#include "support/LoadAverage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

extern char** environ;

namespace {
QString gifSelf;

struct GifClip {
    QString movie;
    bool ready = false;
};

struct GifFixture {
    QTemporaryDir dir;
    GifClip scrolling;
    GifClip recording;
};

bool gifFfmpeg(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments) == 0;
}

GifFixture& gifFixture()
{
    static GifFixture fixture = [] {
        GifFixture made;
        const QString still = QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/fixtures/busy-desktop-1920x1080.png");
        // The screenshot scrolling up by four pixels a frame at 30 fps, as a screen recording of
        // a scrolled page would: the picture stacked on itself, a window of it moving down.
        made.scrolling.movie = made.dir.path() + QStringLiteral("/scrolling.mp4");
        made.scrolling.ready = gifFfmpeg(
            {"-loop", "1", "-framerate", "30", "-i", still, "-filter_complex",
             "[0:v]split[a][b];[a][b]vstack,crop=1920:1080:0:'mod(4*n,1080)',format=yuv420p", "-t", "10", "-c:v",
             "libx264", "-preset", "veryfast", made.scrolling.movie});
        // The desktop still, with a 900x700 window of it scrolling for the first and last 3 s.
        made.recording.movie = made.dir.path() + QStringLiteral("/recording.mp4");
        made.recording.ready = gifFfmpeg(
            {"-loop", "1", "-framerate", "30", "-i", still, "-filter_complex",
             "[0:v]split=3[bg][a][b];[a][b]vstack,crop=900:700:200:'if(lt(n,90),4*n,if(lt(n,210),360,360+4*(n-210)))'"
             "[w];[bg][w]overlay=500:200,format=yuv420p",
             "-t", "10", "-c:v", "libx264", "-preset", "veryfast", made.recording.movie});
        return made;
    }();
    return fixture;
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    double rssMiB = 0;
};

// Starts the command afresh and waits for it: its own wall and CPU time and peak memory.
ChildRun gifRun(const QStringList& command)
{
    std::vector<QByteArray> storage;
    for (const QString& part : command)
        storage.push_back(QFile::encodeName(part));
    std::vector<char*> argv;
    for (QByteArray& part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const QString program = QStandardPaths::findExecutable(command.first());
    const QByteArray path = QFile::encodeName(program.isEmpty() ? command.first() : program);
    ChildRun run;
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    struct rusage usage { };
    ::wait4(pid, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    run.rssMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool sameBytes(const QString& one, const QString& other)
{
    QFile a(one);
    QFile b(other);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

// The rounds: each side in turn, then again. Counters: the medians of each side.
void gifInterleaved(benchmark::State& state, const GifClip& clip)
{
    if (!clip.ready) {
        state.SkipWithError("ffmpeg could not make the clip (tools/deps)");
        return;
    }
    const QString dir = gifFixture().dir.path();
    const QString ours = dir + QStringLiteral("/tavrilen.gif");
    const QString twoPass = dir + QStringLiteral("/two-pass.gif");
    const QString onePass = dir + QStringLiteral("/one-pass.gif");
    const QString palette = dir + QStringLiteral("/palette.png");
    const QString estimateFile = dir + QStringLiteral("/estimate.txt");
    const int rounds = std::max(1, qEnvironmentVariableIntValue("TAVRILEN_GIF_ROUNDS") ?: 3);
    std::map<std::string, std::vector<double>> figures;
    const auto add = [&figures](const std::string& side, const ChildRun& run) {
        figures[side + "_wall_ms"].push_back(run.wallMs);
        figures[side + "_cpu_ms"].push_back(run.cpuMs);
        figures[side + "_rss_mib"].push_back(run.rssMiB);
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const ChildRun converted = gifRun({gifSelf, QStringLiteral("--gif-child=convert"), clip.movie, ours});
            const ChildRun gathered
                = gifRun({QStringLiteral("ffmpeg"), "-v", "error", "-y", "-i", clip.movie, "-vf",
                          "fps=10,palettegen=stats_mode=diff", palette});
            const ChildRun mapped = gifRun(
                {QStringLiteral("ffmpeg"), "-v", "error", "-y", "-i", clip.movie, "-i", palette, "-lavfi",
                 "fps=10[x];[x][1:v]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle", twoPass});
            const ChildRun single = gifRun(
                {QStringLiteral("ffmpeg"), "-v", "error", "-y", "-i", clip.movie, "-vf",
                 "fps=10,split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=5:"
                 "diff_mode=rectangle",
                 onePass});
            const ChildRun estimated
                = gifRun({gifSelf, QStringLiteral("--gif-child=estimate"), clip.movie, estimateFile});
            // What starting a child costs (loading the media libraries and opening the movie: the
            // estimate of an empty part), which the running program pays once, not per estimate.
            const ChildRun started = gifRun({gifSelf, QStringLiteral("--gif-child=start"), clip.movie, estimateFile});
            if (!converted.ok || !gathered.ok || !mapped.ok || !single.ok || !estimated.ok || !started.ok) {
                state.SkipWithError("a conversion or the estimate failed");
                return;
            }
            add("tavrilen", converted);
            add("ffmpeg2", ChildRun{true, gathered.wallMs + mapped.wallMs, gathered.cpuMs + mapped.cpuMs,
                                    std::max(gathered.rssMiB, mapped.rssMiB)});
            add("ffmpeg1", single);
            add("estimate", estimated);
            QFile result(estimateFile);
            result.open(QIODevice::ReadOnly);
            const double guessed = result.readAll().trimmed().toDouble();
            const double written = double(QFile(ours).size());
            figures["estimate_error_pct"].push_back(written > 0 ? (guessed - written) * 100.0 / written : 0);
            figures["estimate_cpu_share_pct"].push_back(converted.cpuMs > 0 ? estimated.cpuMs * 100.0 / converted.cpuMs
                                                                            : 0);
            figures["start_cpu_ms"].push_back(started.cpuMs);
            figures["estimate_cpu_share_less_start_pct"].push_back(
                converted.cpuMs > started.cpuMs
                    ? std::max(0.0, estimated.cpuMs - started.cpuMs) * 100.0 / (converted.cpuMs - started.cpuMs)
                    : 0);
            figures["load_1min"].push_back(bench_support::oneMinuteLoad());
        }
    }
    for (const auto& [name, values] : figures)
        state.counters[name] = median(values);
    state.counters["bytes_tavrilen"] = double(QFile(ours).size());
    state.counters["bytes_ffmpeg2"] = double(QFile(twoPass).size());
    state.counters["same_file"] = sameBytes(ours, twoPass) ? 1 : 0;
    state.counters["rounds"] = rounds;
}

// The estimate against the GIF written at the settings users pick (the part, the frame rate, the
// quality), on the fixture's clips and on movies given in TAVRILEN_GIF_MOVIES (paths joined by
// ':'; recordings made by the program itself are the ones that matter: bench/recorder-screen.sh
// keeps its movies in TAVRILEN_KEEP_MOVIES). One line per case on stderr; the counters are the
// largest and the mean error, and the largest share of a conversion's CPU an estimate took (both
// less what starting a child costs, as estimate_cpu_share_less_start_pct).
void BM_GifEstimateAcrossSettings(benchmark::State& state)
{
    QStringList movies;
    for (const GifClip* clip : {&gifFixture().scrolling, &gifFixture().recording}) {
        if (!clip->ready) {
            state.SkipWithError("ffmpeg could not make the clip (tools/deps)");
            return;
        }
        movies << clip->movie;
    }
    for (const QString& movie : qEnvironmentVariable("TAVRILEN_GIF_MOVIES").split(u':', Qt::SkipEmptyParts))
        movies << movie;
    struct Setting {
        const char* start;
        const char* end;
        const char* fps;
        const char* quality;
    };
    const Setting settings[] = {{"0", "1", "10", "100"}, {"0.2", "0.8", "10", "50"}, {"0", "1", "5", "75"},
                                {"0", "1", "30", "100"}, {"0.1", "1", "40", "60"},   {"0.2", "0.7", "12", "75"}};
    const QString dir = gifFixture().dir.path();
    const QString gif = dir + QStringLiteral("/setting.gif");
    const QString estimateFile = dir + QStringLiteral("/setting-estimate.txt");
    double worst = 0;
    double sum = 0;
    double worstShare = 0;
    int cases = 0;
    for (auto _ : state) {
        for (const QString& movie : movies) {
            // What the running program pays once and a child pays each time (see gifInterleaved).
            const ChildRun started = gifRun({gifSelf, QStringLiteral("--gif-child=start"), movie, estimateFile});
            for (const Setting& setting : settings) {
                const QStringList more{setting.start, setting.end, setting.fps, setting.quality};
                const ChildRun converted
                    = gifRun(QStringList{gifSelf, QStringLiteral("--gif-child=convert"), movie, gif} + more);
                const ChildRun estimated = gifRun(
                    QStringList{gifSelf, QStringLiteral("--gif-child=estimate"), movie, estimateFile} + more);
                QFile result(estimateFile);
                const double written = double(QFile(gif).size());
                if (!started.ok || !converted.ok || !estimated.ok || !result.open(QIODevice::ReadOnly) || written <= 0) {
                    state.SkipWithError(qPrintable(QStringLiteral("the conversion or the estimate of %1 failed").arg(movie)));
                    return;
                }
                const double error = (result.readAll().trimmed().toDouble() - written) * 100.0 / written;
                const double share = std::max(0.0, estimated.cpuMs - started.cpuMs) * 100.0
                                     / std::max(1.0, converted.cpuMs - started.cpuMs);
                std::fprintf(stderr, "%s part %s-%s, %s fps, quality %s: GIF %.0f bytes, estimate %+.1f %%, %.1f %% of the conversion's CPU (less a child's start)\n",
                             qPrintable(QFileInfo(movie).fileName()), setting.start, setting.end, setting.fps,
                             setting.quality, written, error, share);
                worst = std::max(worst, std::abs(error));
                worstShare = std::max(worstShare, share);
                sum += std::abs(error);
                ++cases;
            }
        }
    }
    state.counters["max_abs_error_pct"] = worst;
    state.counters["mean_abs_error_pct"] = cases ? sum / cases : 0;
    state.counters["max_cpu_share_pct"] = worstShare;
    state.counters["cases"] = cases;
    state.counters["load_1min"] = bench_support::oneMinuteLoad();
}

void BM_GifScrollingScreen(benchmark::State& state)
{
    gifInterleaved(state, gifFixture().scrolling);
}

void BM_GifScreenRecording(benchmark::State& state)
{
    gifInterleaved(state, gifFixture().recording);
}

// The child's work: the program's conversion or its estimate, in a process of its own, or
// what starting one costs (start: the estimate of an empty part).
// (By hand: --gif-child=convert|estimate|start MOVIE OUTPUT [START END FPS QUALITY].)
int gifChild(const char* what, const char* movie, const char* output, const QStringList& more)
{
    if (std::strcmp(what, "start") == 0)
        return TRMovieExporter::estimateGifSize(QString::fromLocal8Bit(movie), 0, 0, 10, 100) == 0u ? 0 : 1;
    const std::atomic<bool> never{false};
    const double start = more.value(0, QStringLiteral("0")).toDouble();
    const double end = more.value(1, QStringLiteral("1")).toDouble();
    const int fps = more.value(2, QStringLiteral("10")).toInt();
    const int quality = more.value(3, QStringLiteral("100")).toInt();
    if (std::strcmp(what, "convert") == 0)
        return TRMovieExporter::exportGif(QString::fromLocal8Bit(movie), start, end, fps, quality,
                                          QString::fromLocal8Bit(output), never, {}, nullptr)
                   ? 0
                   : 1;
    const auto bytes = TRMovieExporter::estimateGifSize(QString::fromLocal8Bit(movie), start, end, fps, quality);
    if (!bytes)
        return 1;
    QFile file(QString::fromLocal8Bit(output));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(QByteArray::number(qulonglong(*bytes)));
    return 0;
}
} // namespace

BENCHMARK(BM_GifScrollingScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GifScreenRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GifEstimateAcrossSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strncmp(argv[1], "--gif-child=", 12) == 0) {
        QCoreApplication application(argc, argv);
        return gifChild(argv[1] + 12, argv[2], argv[3], application.arguments().mid(4));
    }
    QCoreApplication application(argc, argv);
    gifSelf = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
