// The image editor's speed as the user meets it: from a capture in memory to the editor's first
// frame on screen (a fresh editor and window, and the next image in an open editor), beside the
// full-screen capture written to a PNG file in the same run (the editor's first frame has to come
// sooner: the capture is of the busy desktop, bench/busy-desktop.sh, which fills the screen
// first, with its CPU time beside), and the export of a 4K document with shapes on it. Run inside
// a headless desktop from a Release build (Mesa's llvmpipe draws), with tools/deps --bench:
//   tools/headless-desktop build-release/bin/bench_editor_image_editor
#include "capture/TRCaptureFeedback.h"
#include "capture/TRScreenMaker.h"
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorWindow.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/ProcessWideObjects.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A real busy screenshot, so that the JPEG kept for the next run and the PNG cost what they
// cost on a user's desktop.
QImage busyScreenshot()
{
    static const QImage image = QImage(QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/fixtures/busy-desktop-1920x1080.png"))
                                    .convertToFormat(QImage::Format_RGB32);
    return image;
}

TRImageEditor::Environment editorEnvironment(const QString& folder)
{
    return TRImageEditor::Environment{
        [] { return QStringList{QString::fromLatin1(dejaVuSans)}; },
        nullptr,
        nullptr,
        folder + QStringLiteral("/last image.png"),
        [] { return QStringLiteral("Image"); },
        nullptr,
    };
}

// Runs events until the canvas has put a frame with an engine on screen; false after 10 s.
bool waitForFrame(TRImageEditorCanvas& canvas, int& frames, int before)
{
    QElapsedTimer clock;
    clock.start();
    while (!(canvas.hasEngine() && frames > before) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return canvas.hasEngine() && frames > before;
}

// A fresh editor each time: its window, GL context and engine made, the capture kept for the
// next run, the first frame drawn.
void BM_CaptureToFirstFrameOfANewEditor(benchmark::State& state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        auto capture = std::make_shared<TRImage>(busyScreenshot());
        TRImageEditor editor(editorEnvironment(folder.path()));
        int frames = 0;
        QObject::connect(&editor.window().canvas(), &TRImageEditorCanvas::frameSwapped, [&frames] { ++frames; });
        editor.setImage(capture);
        editor.show();
        if (!waitForFrame(editor.window().canvas(), frames, 0)) {
            state.SkipWithError("no frame");
            return;
        }
        state.PauseTiming();
        editor.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The editor open already (as after the first capture): a new engine for the next capture.
void BM_CaptureToFirstFrameOfAnOpenEditor(benchmark::State& state)
{
    QTemporaryDir folder;
    TRImageEditor editor(editorEnvironment(folder.path()));
    int frames = 0;
    QObject::connect(&editor.window().canvas(), &TRImageEditorCanvas::frameSwapped, [&frames] { ++frames; });
    editor.setImage(std::make_shared<TRImage>(busyScreenshot()));
    editor.show();
    if (!waitForFrame(editor.window().canvas(), frames, 0)) {
        state.SkipWithError("no frame");
        return;
    }
    for (auto _ : state) {
        const int before = frames;
        editor.setImage(std::make_shared<TRImage>(busyScreenshot()));
        editor.show();
        if (!waitForFrame(editor.window().canvas(), frames, before)) {
            state.SkipWithError("no frame");
            return;
        }
    }
}

// The capture service and file manager as the program builds them, over a throw-away folder.
struct CaptureToFile {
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
    std::shared_ptr<TRAdvancedSettingsItem> advanced = std::make_shared<TRAdvancedSettingsItem>("Advanced");
    TRFileManager files{[this] {
        TRFileManager::Environment environment;
        environment.advanced = [this] { return advanced; };
        environment.defaultSaveDir = folder.path() + QStringLiteral("/Pictures");
        environment.tmpDir = folder.path() + QStringLiteral("/tmp");
        environment.moviesDir = folder.path() + QStringLiteral("/Videos");
        return environment;
    }()};
};

// The reference: the hot key's full-screen capture written to its PNG file as the program does.
void BM_FullScreenCaptureToPngFile(benchmark::State& state)
{
    CaptureToFile service;
    const QString path = service.folder.path() + QStringLiteral("/capture.png");
    QSize size;
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state) {
        const std::shared_ptr<TRImage> image = service.maker.makeFullScreen();
        if (!image || !service.files.saveImageAtPath(*image, path, TRAdvancedSettingsItem::PNG, 90, false)) {
            state.SkipWithError("no file");
            return;
        }
        size = image->bitmap().size();
    }
    // The CPU time of every thread of the process (the encoder's among them), per capture.
    state.counters["cpu_ms"] = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC
                               / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel(QStringLiteral("%1x%2, %3 bytes")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QFileInfo(path).size())
                       .toStdString());
}

// The annotated result of a 4K document: the engine's export into memory and the image made
// from it.
void BM_Export4K(benchmark::State& state)
{
    QTemporaryDir folder;
    TRImageEditor editor(editorEnvironment(folder.path()));
    QImage pixels = busyScreenshot().scaled(3840, 2160);
    editor.setImage(std::make_shared<TRImage>(pixels));
    editor.show();
    int frames = 0;
    TRImageEditorCanvas& canvas = editor.window().canvas();
    QObject::connect(&canvas, &TRImageEditorCanvas::frameSwapped, [&frames] { ++frames; });
    if (!waitForFrame(canvas, frames, 0)) {
        state.SkipWithError("no frame");
        return;
    }
    // A few shapes over the picture, drawn with the engine's tools as the user's drags make them.
    canvas.withEngine([&](velmora::IEditor& engine) {
        for (velmora::Tool tool : {velmora::Tool::kArrow, velmora::Tool::kRectangle, velmora::Tool::kOval, velmora::Tool::kPencil}) {
            engine.SetTool(tool);
            const int offset = static_cast<int>(tool) * 40;
            engine.BeginDrag({100 + offset, 100 + offset});
            engine.Drag({200 + offset, 160 + offset});
            engine.EndDrag({300 + offset, 220 + offset});
        }
    });
    QSize size;
    for (auto _ : state) {
        const std::shared_ptr<TRImage> result = editor.image();
        if (!result) {
            state.SkipWithError("no result");
            return;
        }
        size = result->bitmap().size();
        benchmark::DoNotOptimize(result->bitmap().constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}

} // namespace

BENCHMARK(BM_FullScreenCaptureToPngFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CaptureToFirstFrameOfANewEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CaptureToFirstFrameOfAnOpenEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Export4K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TRFolders::setProductName(QStringLiteral("Tavrilen"));
    // The editor's controls read the appearance and the settings through the process-wide objects.
    tavrilen::test::useFreshHome();
    tavrilen::test::ProcessWideObjects processWide;
    // The capture's figure comes from a screen with something on it, as a user's has (an empty
    // one encodes in a fraction of the time): the busy desktop, or no figures at all.
    if (QProcess::execute(QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/busy-desktop.sh"), {}) != 0) {
        std::fprintf(stderr, "bench/busy-desktop.sh failed (tools/deps --bench)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
