// Full-screen capture into the program's image type, against ImageMagick's import and scrot in
// the same run. Run inside a headless desktop of the size to measure, from a Release build:
//   TAVRILEN_DESKTOP_SCREEN=3840x2160x24 tools/headless-desktop build-release/bin/bench_capture_fullscreen
#include "capture/TRCaptureFeedback.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRSettingsManager.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QRect desktopRect(TRX11ScreenSource& source)
{
    QRect all;
    for (const TRScreenInfo& screen : source.screens())
        all = all.united(screen.geometry);
    return all;
}

QString sizeLabel(const QRect& rect)
{
    return QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height());
}

// The shared-memory grab alone, into a bitmap, with the segment kept from one grab to the next.
void BM_SharedMemoryGrab(benchmark::State& state)
{
    TRX11ScreenSource source(TRX11Connection::shared());
    const QRect all = desktopRect(source);
    source.grab(all); // the first grab pays the segment's page faults
    for (auto _ : state) {
        const TRScreenSource::Grab grab = source.grab(all);
        benchmark::DoNotOptimize(grab.image.constBits());
    }
    if (!source.lastGrabUsedSharedMemory())
        state.SkipWithError("shared memory was not used");
    state.SetLabel(sizeLabel(all).toStdString());
}

// A source made anew for every grab: a new segment each time.
void BM_FirstGrabWithANewSegment(benchmark::State& state)
{
    QRect all;
    for (auto _ : state) {
        TRX11ScreenSource source(TRX11Connection::shared());
        all = desktopRect(source);
        const TRScreenSource::Grab grab = source.grab(all);
        benchmark::DoNotOptimize(grab.image.constBits());
    }
    state.SetLabel(sizeLabel(all).toStdString());
}

// The first grab of a program that keeps no segment while it waits (as the program runs): the
// pixels come through a small segment into an image of its own, and no screen-sized segment is made for it.
void BM_FirstGrabWithoutAKeptSegment(benchmark::State& state)
{
    TRSystemScheduler clock;
    QRect all;
    for (auto _ : state) {
        TRX11ScreenSource source(TRX11Connection::shared());
        source.keepSegmentWhileCapturing(clock, std::chrono::seconds(30));
        all = desktopRect(source);
        const TRScreenSource::Grab grab = source.grab(all);
        benchmark::DoNotOptimize(grab.image.constBits());
        if (source.lastGrabUsedSharedMemory())
            state.SkipWithError("a segment was used");
    }
    state.SetLabel(sizeLabel(all).toStdString());
}

// The capture service as the program builds it, over a throw-away settings folder.
struct CaptureService {
    QTemporaryDir folder;
    TRSystemScheduler clock;
    TRNotificationCenter notifications;
    TRLogManager log{folder.path(), clock};
    TRSettingsManager settings{{folder.path(), &notifications, &log, nullptr, {}, {}, {}, nullptr, {}, nullptr}};
    TRFilenameTemplate titles{{}, clock, log};
    TRCaptureFeedback feedback{log};
    TRX11ScreenSource screens{TRX11Connection::shared()};
    TRX11WindowSource windows{TRX11Connection::shared()};
    TRScreenMaker maker{{screens, windows, clock, settings, notifications, titles, log, feedback}};
};

// What a hot key's full-screen capture costs: the display list, the grab, the image.
void BM_FullScreenIntoTRImage(benchmark::State& state)
{
    CaptureService service;
    TRScreenMaker& maker = service.maker;
    maker.makeFullScreen();
    QSize size;
    for (auto _ : state) {
        const std::shared_ptr<TRImage> image = maker.makeFullScreen();
        if (!image) {
            state.SkipWithError("no image");
            return;
        }
        size = image->bitmap().size();
        benchmark::DoNotOptimize(image->bitmap().constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}

void runTool(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" is not installed (tools/deps --bench)")));
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        if (process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + process.readAllStandardError()));
            return;
        }
    }
}

// The whole root window into an uncompressed picture (the cheapest output import has).
void BM_ImportWindowRoot(benchmark::State& state)
{
    QTemporaryDir dir;
    runTool(state, QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), dir.filePath(QStringLiteral("root.ppm"))});
}

// scrot as its users run it: the screen into a PNG file.
void BM_Scrot(benchmark::State& state)
{
    QTemporaryDir dir;
    runTool(state, QStringLiteral("scrot"),
            {QStringLiteral("-o"), QStringLiteral("-z"), dir.filePath(QStringLiteral("scrot.png"))});
}

} // namespace

BENCHMARK(BM_SharedMemoryGrab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstGrabWithANewSegment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FirstGrabWithoutAKeptSegment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FullScreenIntoTRImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportWindowRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Scrot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TRFolders::setProductName(QStringLiteral("Tavrilen"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
