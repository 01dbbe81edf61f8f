#include "CaptureFixture.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRCroppedController.h"
#include "capture/TRCursorManager.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRMulSelectionView.h"
#include "foundation/TRFileManager.h"
#include "foundation/TRImage.h"
#include "foundation/TRImageEditorLink.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRHotkeyManager.h"
#include "support/GuiTestWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tavrilen::test::GuiTestWindow;
using tavrilen::test::waitUntil;

namespace {

// Hears what a selection reports.
class RecordingSelectionDelegate final : public TRCroppedControllerDelegate {
public:
    void croppedMade(const std::shared_ptr<TRImage>& image) override
    {
        events << QStringLiteral("made");
        images.push_back(image);
        if (onMade)
            onMade(image);
    }
    void croppedCancelled() override { events << QStringLiteral("cancelled"); }
    bool croppedRespondsToVideo() override { return takesVideo; }
    bool croppedRecordVideoRect(const QRectF& rect) override
    {
        events << QStringLiteral("video");
        videoRects << rect;
        return true;
    }

    QStringList events;
    std::vector<std::shared_ptr<TRImage>> images;
    QList<QRectF> videoRects;
    bool takesVideo = false;
    std::function<void(const std::shared_ptr<TRImage>&)> onMade;
};

class RecordingEditor final : public TRImageEditorLink {
public:
    void setImage(const std::shared_ptr<TRImage>&) override { calls << QStringLiteral("setImage"); }
    void show() override { calls << QStringLiteral("show"); }
    bool isVisible() const override { return false; }
    void hideALittle() override { calls << QStringLiteral("hideALittle"); }
    void showALittle() override { calls << QStringLiteral("showALittle"); }
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override
    {
        calls << QStringLiteral("insert");
        inserted = image;
    }
    QStringList calls;
    std::shared_ptr<TRImage> inserted;
};

void xdo(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// The desktop's pixels as another program reads them.
QImage desktopPixels(TRX11ScreenSource& screens)
{
    const TRScreenSource::Grab grab = screens.grab(QRect(0, 0, 1920, 1080));
    return grab.image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class CroppedControllerGuiTest : public ::testing::Test {
protected:
    // One clock for the whole suite: the overlays and the selections remember presses and ends
    // across controllers, so time must only move forward.
    static tavrilen::test::ManualScheduler& clock()
    {
        static tavrilen::test::ManualScheduler shared;
        // Far ahead of the clocks other suites of this program start at one hour.
        static const bool started = (shared.advance(std::chrono::hours(1000)), true);
        (void)started;
        return shared;
    }

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool drives the pointer and the keys (tools/deps)";
        clock().advance(std::chrono::hours(1));
        TRFullscreenWindow::freeClicks();
        f.feedback->setTitledMessageHandler([this](const QString& title, const QString& text) { titled << title + text; });
        xdo({"mousemove", "1700", "900"});
    }

    void TearDown() override
    {
        // Deferred work of the selections runs out; their windows go.
        clock().advance(10s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TRCroppedController::Environment environment()
    {
        return TRCroppedController::Environment{f.maker(),
                                                *f.settings,
                                                f.notifications,
                                                clock(),
                                                cursor,
                                                hotkeys,
                                                *f.feedback,
                                                *f.titles,
                                                *f.log,
                                                QApplication::clipboard(),
                                                &editor,
                                                nullptr,
                                                [this](const std::shared_ptr<TRImage>& image) { actions.push_back(image); }};
    }

    std::shared_ptr<TRCroppedController> make()
    {
        auto controller = std::make_shared<TRCroppedController>(environment());
        controller->setDelegate(&delegate);
        return controller;
    }

    // Opens the selection and waits until its overlays hold the pointer and the keyboard.
    static bool open(TRCroppedController& controller)
    {
        controller.startCrop();
        return waitUntil([&] { return !controller.windows().empty() && controller.windows().front()->holdsInput(); });
    }

    // Desktop points (top-left) as selection points (bottom-left, whole points).
    static QPointF selectionPoint(int x, int y) { return QPointF(x, 1080 - y - 1); }

    bool moveTo(TRCroppedController& controller, int x, int y)
    {
        xdo({"mousemove", QString::number(x), QString::number(y)});
        const QPointF expected = selectionPoint(x, y);
        return waitUntil([&] {
            return controller.croppedStarted() ? controller.p2() == expected : controller.p1() == expected;
        });
    }

    bool press(TRCroppedController& controller)
    {
        xdo({"mousedown", "1"});
        return waitUntil([&] { return controller.croppedStarted(); });
    }

    // Releases the button (with keys held, as xdotool names them) and waits for the end.
    bool release(TRCroppedController& controller, const QStringList& held = {})
    {
        QStringList arguments;
        if (!held.isEmpty())
            arguments << "keydown" << held.join('+');
        arguments << "mouseup" << "1";
        if (!held.isEmpty())
            arguments << "keyup" << held.join('+');
        const int before = delegate.events.size();
        xdo(arguments);
        return waitUntil([&] {
            return delegate.events.size() > before || controller.windows().empty() || controller.hasCountdown();
        });
    }

    // Waits until the overlays have left the screen and the window shows its own pixels again.
    bool desktopShows(const GuiTestWindow& window, const QPoint& clientPixel)
    {
        const QPoint at = window.clientRect().topLeft() + clientPixel;
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return desktopPixels(*f.x11Screens).pixelColor(at) == window.expectedColor(clientPixel);
        });
    }

    CaptureFixture f{CaptureFixture::Display::X11, &clock()};
    TRX11CursorControl cursorControl{*f.x};
    TRCursorManager cursor{cursorControl, clock()};
    TRGlobalHotkeyRegistrar registrar;
    TRHotkeyManager hotkeys{registrar, [] { return TRHotkeyManager::HotkeyList{}; }};
    RecordingEditor editor;
    RecordingSelectionDelegate delegate;
    std::vector<std::shared_ptr<TRImage>> actions;
    QStringList titled;
};

TEST_F(CroppedControllerGuiTest, ADragCapturesTheAreaWithBothCornersIncluded)
{
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Gradient", QRect(50, 60, 500, 400)));
    ASSERT_TRUE(gradient->showAndWait());
    const QPoint client = gradient->clientRect().topLeft();

    auto controller = make();
    ASSERT_TRUE(open(*controller));
    EXPECT_EQ(controller->windowsCount(), 1);
    EXPECT_TRUE(registrar.isRegistered(TRCroppedController::KeyEsc, 0));
    ASSERT_TRUE(moveTo(*controller, 100, 100));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 300, 250));
    EXPECT_EQ(controller->selection(), QRectF(100, 829, 201, 151));
    ASSERT_TRUE(release(*controller));
    EXPECT_EQ(controller->windowsCount(), 0);
    EXPECT_TRUE(f.settings->realTimeCrop());
    EXPECT_FALSE(TRCroppedController::selectionActive());
    // The previous area, in desktop points with the bottom-left origin.
    EXPECT_TRUE(f.settings->hasPrevCropArea());
    EXPECT_FALSE(f.settings->prevCropIsWindow());
    EXPECT_FALSE(f.settings->prevCropWithTimer());
    EXPECT_EQ(f.settings->prevRect(), QRectF(100, 829, 201, 151));

    // The picture is taken 0.2 s later, once the overlays have gone.
    ASSERT_TRUE(desktopShows(*gradient, QPoint(200, 150)));
    clock().advance(199ms);
    EXPECT_TRUE(delegate.images.empty());
    clock().advance(1ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    const auto image = delegate.images.front();
    ASSERT_TRUE(image);
    const QImage pixels = image->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(201, 151));
    for (const QPoint& p : {QPoint(0, 0), QPoint(200, 0), QPoint(0, 150), QPoint(200, 150), QPoint(77, 91)})
        EXPECT_EQ(pixels.pixelColor(p), gradient->expectedColor(QPoint(100, 100) + p - client)) << p.x() << "," << p.y();
    // Titled after the window under the selection.
    EXPECT_EQ(image->title(), std::optional<QString>(CaptureFixture::title("Gradient")));
    // Input and keys are given back.
    clock().advance(0ms);
    EXPECT_FALSE(registrar.isRegistered(TRCroppedController::KeyEsc, 0));
    EXPECT_FALSE(registrar.isRegistered(TRCroppedController::KeyUp, 0));
    EXPECT_FALSE(controller->resoursesAllocated());
    EXPECT_EQ(cursor.hideCount(), 0);

    // The previous-area command takes the same rectangle again.
    xdo({"mousemove", "1700", "900"});
    auto again = make();
    delegate.events.clear();
    again->capturePrevRect(f.settings->prevRect(), false);
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    clock().advance(200ms);
    ASSERT_EQ(actions.size(), 1u);
    ASSERT_TRUE(actions.front());
    EXPECT_EQ(actions.front()->bitmap().convertToFormat(QImage::Format_RGB32), pixels);
    EXPECT_EQ(editor.calls, QStringList{"hideALittle"});

    // With attach it goes into the editor's image.
    auto attach = make();
    attach->capturePrevRect(f.settings->prevRect(), true);
    clock().advance(200ms);
    EXPECT_EQ(editor.calls.mid(1), (QStringList{"hideALittle", "insert", "showALittle"}));
    ASSERT_TRUE(editor.inserted);
    EXPECT_EQ(editor.inserted->bitmap().convertToFormat(QImage::Format_RGB32), pixels);
}

TEST_F(CroppedControllerGuiTest, ShiftMakesASquareThatGrowsFromTheAnchor)
{
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 200, 300));
    ASSERT_TRUE(press(*controller));
    xdo({"keydown", "shift"});
    ASSERT_TRUE(moveTo(*controller, 230, 290));
    EXPECT_EQ(controller->selection(), QRectF(200, 779, 11, 11));
    // Left and down: the square grows from the anchor that way.
    ASSERT_TRUE(moveTo(*controller, 170, 310));
    EXPECT_EQ(controller->selection(), QRectF(190, 769, 11, 11));
    xdo({"keyup", "shift"});
    ASSERT_TRUE(waitUntil([&] { return controller->selection() == QRectF(170, 769, 31, 11); }));
    // Cancelled with the button down: the release still reaches the program.
    controller->cancelCrop();
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    xdo({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
}

TEST_F(CroppedControllerGuiTest, ArrowKeysMoveThePointerOneOrFivePointsAndTheSelectionFollows)
{
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 500, 500));
    struct Step {
        const char* keys;
        QPoint pointer;
    };
    const Step steps[] = {
        {"Up", {500, 499}},        {"Down", {500, 500}},       {"Left", {499, 500}},      {"Right", {500, 500}},
        {"ctrl+Up", {500, 495}},   {"ctrl+Down", {500, 500}},  {"ctrl+Left", {495, 500}}, {"ctrl+Right", {500, 500}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        xdo({"key", step.keys});
        ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == step.pointer; }));
        ASSERT_TRUE(waitUntil([&] { return controller->p1() == selectionPoint(step.pointer.x(), step.pointer.y()); }));
    }
    // During a drag the moving corner follows.
    ASSERT_TRUE(press(*controller));
    xdo({"key", "ctrl+Right"});
    ASSERT_TRUE(waitUntil([&] { return controller->p2() == selectionPoint(505, 500); }));
    EXPECT_EQ(controller->selection(), QRectF(500, 579, 6, 1));
    // Cancelled with the button down: the release still reaches the program.
    controller->cancelCrop();
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    xdo({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
}

TEST_F(CroppedControllerGuiTest, EscapeCancelsAndNothingIsSaved)
{
    f.settings->advanced()->setAlwaysSave(true);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Tavrilen";
    QDir(pictures).removeRecursively();
    int x = 400;
    for (const char* key : {"Escape", "shift+Escape"}) {
        SCOPED_TRACE(key);
        delegate.events.clear();
        auto controller = make();
        ASSERT_TRUE(open(*controller));
        ASSERT_TRUE(moveTo(*controller, x += 10, 400));
        xdo({"key", key});
        ASSERT_TRUE(waitUntil([&] { return !delegate.events.isEmpty(); }));
        EXPECT_EQ(delegate.events, QStringList{"cancelled"});
        EXPECT_EQ(controller->windowsCount(), 0);
        EXPECT_TRUE(controller->isCropCanceled());
        clock().advance(1s);
        EXPECT_FALSE(registrar.isRegistered(TRCroppedController::KeyEsc, 0));
        EXPECT_EQ(cursor.hideCount(), 0);
        clock().advance(600ms);
    }
    EXPECT_TRUE(delegate.images.empty());
    EXPECT_TRUE(QDir(pictures).entryList(QDir::Files).isEmpty());
}
