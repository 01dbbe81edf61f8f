// The size of a movie at equal quality: the recording module's encoding of a screen beside
// ffmpeg's libx264 "veryfast" as its x11grab users run it, both with 2 encoder threads, given the
// very same pictures. A recording of a moving screen never meets the same pictures twice, so the
// pictures are a lossless grab of the moving busy desktop (bench/busy-desktop.sh --moving), ten
// seconds at each rate asked for, made first; then
//   Tavrilen   the module's screen track and muxer (TRFFmpegScreenTrack, TRFFmpegMuxer) record the
//              clip's pictures as they record a screen's: stamped at the clip's rate (given at a
//              quarter of its pace, so none is left out), each converted as an X screen's picture is,
//              at the default quality ("High");
//   ffmpeg     encodes the same clip with its defaults (-preset veryfast -threads 2, its own
//              conversion to yuv420p), and again at other rate factors, for its size-to-SSIM
//              curve.
// Each movie is compared picture by picture with the clip (ffmpeg's ssim filter, the clip in
// yuv420p by swscale: the chroma of ffmpeg's own conversion is closer to it than libyuv's, so
// the luma's SSIM is reported too). Reported per rate:
//   kib, ssim, ssim_y        the movie's size and its mean SSIM (all planes; luma alone);
//   ffmpeg_kib, ffmpeg_ssim  ffmpeg's movie at its defaults;
//   ffmpeg_kib_at_ssim       the size of ffmpeg's movie at Tavrilen's SSIM, interpolated on its
//                            curve (log size, linear in SSIM, between the neighbouring factors);
//   size_ratio               kib / ffmpeg_kib_at_ssim: the goal is <= 1.
//   frames                   pictures in Tavrilen's movie (the clip's count when none was left out).
// The recording's CPU and memory are the running program's, in bench/recorder-screen.sh, which
// runs this at its end. By hand, from a Release build, inside a headless desktop of that size:
//   TAVRILEN_DESKTOP_SCREEN=1920x1080x24 tools/headless-desktop sh -c 'bench/busy-desktop.sh --moving &&
//     build-release/bin/bench_recorder_screen'
// TAVRILEN_BENCH_RATES lists the rates ("60 30" by default); TAVRILEN_BENCH_CLIP names a clip to
// take the pictures from instead of the desktop (its first ten seconds, each picture in turn).
#include "ClipScreenGrabber.h"
#include "RecorderBenchParts.h"
#include "recorder/TRRecordingTimeline.h"
#include "recorder/media/TRFFmpegMuxer.h"
#include "recorder/media/TRFFmpegScreenTrack.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

constexpr int seconds = 10;

QTemporaryDir& work()
{
    static QTemporaryDir folder;
    return folder;
}

// The lossless clip of the desktop at the rate, grabbed once: its path, empty when it failed.
// Its pictures are stamped one frame apart, so that every encoder takes each of them once.
QString clipAt(int rate)
{
    static std::map<int, QString> clips;
    if (clips.count(rate))
        return clips[rate];
    const QString path = work().filePath(QStringLiteral("desktop-%1.mkv").arg(rate));
    const QString r = QString::number(rate);
    const QString given = qEnvironmentVariable("TAVRILEN_BENCH_CLIP");
    const QStringList input
        = given.isEmpty() ? QStringList{"-f",          "x11grab",   "-framerate", r,
                                        "-video_size", "1920x1080", "-i",         qEnvironmentVariable("DISPLAY")}
                          : QStringList{"-i", given};
    const bool made = QProcess::execute(QStringLiteral("ffmpeg"),
                                        QStringList{"-v", "error", "-y"} + input
                                            + QStringList{"-t", QString::number(seconds), "-vf",
                                                          "setpts=N/" + r + "/TB", "-fps_mode", "passthrough", "-c:v",
                                                          "libx264rgb", "-preset", "ultrafast", "-qp", "0", path})
                      == 0;
    return clips[rate] = made ? path : QString();
}

struct Quality {
    double all = 0;
    double luma = 0;
};

// Mean SSIM of the movie's pictures against the clip's, in order.
Quality qualityOf(const QString& movie, const QString& clip, int rate)
{
    QProcess ffmpeg;
    const QString r = QString::number(rate);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-nostats", "-i", movie, "-i", clip, "-lavfi",
                  "[0:v]setpts=N/" + r + "/TB[m];[1:v]setpts=N/" + r + "/TB,format=yuv420p[c];[m][c]ssim=shortest=1",
                  "-f", "null", "-"});
    ffmpeg.waitForFinished(600000);
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const auto found = QRegularExpression(QStringLiteral("SSIM Y:([0-9.]+).* All:([0-9.]+)")).match(log);
    return found.hasMatch() ? Quality{found.captured(2).toDouble(), found.captured(1).toDouble()} : Quality{};
}

// The clip recorded by the module's screen track, as TRFFmpegScreenRecording records a screen
// without sound; false when the movie could not be written.
bool recordClip(const QString& clip, int rate, const QString& movie, int* given)
{
    ClipScreenGrabber grabber;
    if (!grabber.open(clip, rate))
        return false;
    QString why;
    TRFFmpegMuxer muxer;
    TRFFmpegScreenTrack screen;
    if (!muxer.open(movie, &why) || !screen.open(grabber, rate, muxer, &why) || !muxer.start(&why))
        return false;
    TRRecordingTimeline timeline;
    timeline.start(av_gettime());
    // Never stopped: the clip's end ends the recording, and its last picture ends the movie.
    const std::atomic<bool> stop{false};
    const std::atomic<std::int64_t> stopAt{0};
    screen.run(timeline, stop, stopAt, muxer);
    *given = grabber.given();
    return muxer.finish(&why);
}

bool encodeWithFfmpeg(const QString& clip, const QString& movie, std::optional<int> rateFactor)
{
    QStringList arguments{"-v",      "error",   "-y",       "-i",       clip, "-fps_mode", "passthrough", "-c:v",
                          "libx264", "-preset", "veryfast", "-threads", "2",  "-pix_fmt",  "yuv420p"};
    if (rateFactor)
        arguments << "-crf" << QString::number(*rateFactor);
    return QProcess::execute(QStringLiteral("ffmpeg"), arguments << movie) == 0;
}

double kibOf(const QString& path)
{
    return double(QFile(path).size()) / 1024;
}

void BM_SizeAtEqualQuality(benchmark::State& state)
{
    const int rate = int(state.range(0));
    for (auto _ : state) {
        const QString clip = clipAt(rate);
        if (clip.isEmpty()) {
            state.SkipWithError("the desktop could not be grabbed");
            return;
        }
        const QString ours = work().filePath(QStringLiteral("tavrilen-%1.mp4").arg(rate));
        int given = 0;
        if (!recordClip(clip, rate, ours, &given)) {
            state.SkipWithError("the recording module could not record the clip");
            return;
        }
        const Quality quality = qualityOf(ours, clip, rate);
        // ffmpeg's curve: its default factor (23) and its neighbours.
        std::map<int, std::pair<double, double>> curve; // factor -> (SSIM, KiB)
        for (int factor : {17, 19, 21, 23, 25, 27, 29}) {
            const QString movie = work().filePath(QStringLiteral("ffmpeg-%1-%2.mp4").arg(rate).arg(factor));
            if (!encodeWithFfmpeg(clip, movie, factor == 23 ? std::nullopt : std::optional<int>(factor))) {
                state.SkipWithError("ffmpeg failed");
                return;
            }
            curve[factor] = {qualityOf(movie, clip, rate).all, kibOf(movie)};
        }
        // Between the neighbouring factors whose SSIM brackets ours (the curve falls with the factor).
        double atEqual = 0;
        for (auto finer = curve.begin(), coarser = std::next(finer); coarser != curve.end(); ++finer, ++coarser) {
            const auto [ssimFine, kibFine] = finer->second;
            const auto [ssimCoarse, kibCoarse] = coarser->second;
            if (quality.all <= ssimFine && quality.all >= ssimCoarse && ssimFine > ssimCoarse) {
                const double t = (ssimFine - quality.all) / (ssimFine - ssimCoarse);
                atEqual = std::exp(std::log(kibFine) + t * (std::log(kibCoarse) - std::log(kibFine)));
            }
        }
        state.SetIterationTime(1);
        state.counters["frames"] = framesIn(ours);
        state.counters["clip_frames"] = given;
        state.counters["kib"] = kibOf(ours);
        state.counters["ssim"] = quality.all;
        state.counters["ssim_y"] = quality.luma;
        state.counters["ffmpeg_kib"] = curve[23].second;
        state.counters["ffmpeg_ssim"] = curve[23].first;
        state.counters["ffmpeg_kib_at_ssim"] = atEqual;
        state.counters["size_ratio"] = atEqual > 0 ? kibOf(ours) / atEqual : 0;
        // A picture left out would shift every later one against the clip's.
        if (framesIn(ours) != given)
            state.SkipWithError(QStringLiteral("the module left pictures out (%1 of %2): the clip came too slowly")
                                    .arg(framesIn(ours))
                                    .arg(given)
                                    .toStdString()
                                    .c_str());
        else if (atEqual == 0)
            state.SkipWithError("Tavrilen's SSIM lies outside ffmpeg's curve");
    }
}

void rates(benchmark::internal::Benchmark* benchmark)
{
    const QString asked = qEnvironmentVariable("TAVRILEN_BENCH_RATES", QStringLiteral("60 30"));
    for (const QString& rate : asked.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        benchmark->Arg(rate.toInt());
}
BENCHMARK(BM_SizeAtEqualQuality)->Apply(rates)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
