#include "CaptureFixture.h"
#include "capture/TRAreaRecorder.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRCroppedController.h"
#include "capture/TRCursorManager.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRSelectionSession.h"
#include "capture/TRWindowCast.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsWindowLink.h"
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
#include <QJsonDocument>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;
using tavrilen::test::GuiTestWindow;
using tavrilen::test::waitUntil;

namespace {

// Hears what a selection reports.
// The desktop's window cast of a Wayland session, answered by the test.
class FakeWindowCast final : public TRWindowCast {
public:
    bool castsWindows() const override { return casts; }
    void captureWindow(std::function<void(const std::shared_ptr<TRImage>&)> done) override
    {
        waiting.push_back(std::move(done));
    }
    void answer(const std::shared_ptr<TRImage>& image)
    {
        auto done = std::move(waiting.front());
        waiting.erase(waiting.begin());
        done(image);
    }

    bool casts = true;
    std::vector<std::function<void(const std::shared_ptr<TRImage>&)>> waiting;
};

class RecordingSelectionDelegate final : public TRCroppedControllerDelegate {
public:
    void croppedMade(const std::shared_ptr<TRImage>& image) override
    {
        events << QStringLiteral("made");
        images.push_back(image);
        if (onMade)
            onMade(image);
    }
    void croppedCancelled() override
    {
        events << QStringLiteral("cancelled");
        if (onCancelled)
            onCancelled();
    }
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
    std::function<void()> onCancelled;
};

class RecordingRecorder final : public TRAreaRecorder {
public:
    void recordArea(const QRectF& area) override { areas << area; }
    QList<QRectF> areas;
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
    // Each test's selections share its own session and clock.
    tavrilen::test::ManualScheduler& clock() { return f.scheduler; }

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool drives the pointer and the keys (tools/deps)";
        xdo({"mousemove", "1700", "900"});
        // The window shots are the windows alone: the shadow "Window Shadow" adds is the capture
        // service's own (its unit tests).
        f.settings->appearance()->setWindowShadow(false);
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
        return TRCroppedController::Environment{
            .screenMaker = f.maker(),
            .settings = *f.settings,
            .notifications = f.notifications,
            .scheduler = clock(),
            .cursor = cursor,
            .hotkeys = hotkeys,
            .feedback = *f.feedback,
            .titles = *f.titles,
            .log = *f.log,
            .session = session,
            .clipboard = QApplication::clipboard(),
            .editor = &editor,
            .settingsWindow = nullptr,
            .recorder = nullptr,
            .imageAction = [this](const std::shared_ptr<TRImage>& image) { actions.push_back(image); },
            .windowCast = windowCast};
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

    // Desktop points (top-left) as desktop points with the bottom-left origin, whole points; less
    // the selection's origin, the selection's points.
    QPointF selectionPoint(int x, int y) { return QPointF(x, f.maker().flipHeight() - y - 1); }

    bool moveTo(TRCroppedController& controller, int x, int y)
    {
        // The toolkit reports a move only to a point other than the last one it saw, and the
        // pointer parked between cases is not seen: a move to where an earlier case left the
        // pointer goes there by the point beside it.
        if (QPoint(x, y) == s_lastSeen && !moveOnce(controller, x + 1, y))
            return false;
        if (!moveOnce(controller, x, y))
            return false;
        s_lastSeen = QPoint(x, y);
        return true;
    }

    bool moveOnce(TRCroppedController& controller, int x, int y)
    {
        xdo({"mousemove", QString::number(x), QString::number(y)});
        const QPointF expected = selectionPoint(x, y) - controller.origin();
        return waitUntil(
            [&] { return controller.croppedStarted() ? controller.p2() == expected : controller.p1() == expected; });
    }
    // Where a selection last saw the pointer, whatever the case.
    static inline QPoint s_lastSeen{-1, -1};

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
        arguments << "mouseup"
                  << "1";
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

    CaptureFixture f{CaptureFixture::Display::X11};
    TRSelectionSession session;
    TRX11CursorControl cursorControl{*f.x};
    TRCursorManager cursor{cursorControl, clock()};
    TRGlobalHotkeyRegistrar registrar;
    TRHotkeyManager hotkeys{registrar, [] { return TRHotkeyManager::HotkeyList{}; }};
    RecordingEditor editor;
    RecordingSelectionDelegate delegate;
    std::vector<std::shared_ptr<TRImage>> actions;
    // Set where the display lists no windows and the desktop casts them instead.
    TRWindowCast* windowCast = nullptr;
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
    EXPECT_FALSE(session.selectionActive());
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
        EXPECT_EQ(pixels.pixelColor(p), gradient->expectedColor(QPoint(100, 100) + p - client))
            << p.x() << "," << p.y();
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
        {"Up", {500, 499}},      {"Down", {500, 500}},      {"Left", {499, 500}},      {"Right", {500, 500}},
        {"ctrl+Up", {500, 495}}, {"ctrl+Down", {500, 500}}, {"ctrl+Left", {495, 500}}, {"ctrl+Right", {500, 500}},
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

TEST_F(CroppedControllerGuiTest, AClickOrATinyDragCapturesTheWindowUnderIt)
{
    GuiTestWindow solid("Solid", QColor(200, 30, 60), QRect(600, 300, 300, 200));
    ASSERT_TRUE(solid.showAndWait());
    struct Case {
        const char* name;
        QPoint press;
        QPoint release;
    };
    const Case cases[] = {{"click", {700, 400}, {700, 400}}, {"drag of 3 x 3", {720, 420}, {722, 422}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.events.clear();
        delegate.images.clear();
        f.settings->setHasPrevCropArea(false);
        auto controller = make();
        ASSERT_TRUE(open(*controller));
        ASSERT_TRUE(moveTo(*controller, c.press.x(), c.press.y()));
        ASSERT_TRUE(press(*controller));
        if (c.release != c.press) {
            ASSERT_TRUE(moveTo(*controller, c.release.x(), c.release.y()));
        }
        ASSERT_TRUE(release(*controller));
        EXPECT_EQ(controller->windowsCount(), 0);
        EXPECT_TRUE(delegate.events.isEmpty());
        // Read once the overlay has left the window.
        ASSERT_TRUE(desktopShows(solid, QPoint(100, 100)));
        clock().advance(200ms);
        ASSERT_EQ(delegate.events, QStringList{"made"});
        const auto image = delegate.images.front();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSizeF(solid.frameRect().size()));
        const QPoint inside = solid.clientRect().center() - solid.frameRect().topLeft();
        EXPECT_EQ(image->bitmap().pixelColor(inside), QColor(200, 30, 60));
        EXPECT_TRUE(image->isWindowScreen());
        EXPECT_EQ(image->title(), std::optional<QString>(CaptureFixture::title("Solid")));
        EXPECT_TRUE(f.settings->hasPrevCropArea());
        EXPECT_TRUE(f.settings->prevCropIsWindow());
        EXPECT_FALSE(f.settings->prevCropWithTimer());
        EXPECT_EQ(quint32(f.settings->prevCropWindowID()), solid.number());
        clock().advance(600ms);
    }

    // The previous-area command takes that window again.
    auto again = make();
    delegate.events.clear();
    again->capturePrevRect(QRectF(), false);
    clock().advance(200ms);
    ASSERT_EQ(actions.size(), 1u);
    ASSERT_TRUE(actions.front());
    EXPECT_EQ(actions.front()->size(), QSizeF(solid.frameRect().size()));
}

TEST_F(CroppedControllerGuiTest, AClickOnOneOfTheProgramsOwnWindowsBringsThePreferencesForward)
{
    struct Preferences final : TRSettingsWindowLink {
        void makeWindowFocus() override { ++focused; }
        void show() override { }
        void showAtFeedback() override { }
        void showAtGeneralSettings() override { }
        void showAtAccounts() override { }
        void showAtAccountWithSelectedService(int) override { }
        int focused = 0;
    } preferences;
    GuiTestWindow own("Tavrilen | Preferences", QColor(20, 120, 40), QRect(300, 300, 240, 160));
    ASSERT_TRUE(own.showAndWait());
    auto env = environment();
    env.settingsWindow = &preferences;
    auto controller = std::make_shared<TRCroppedController>(env);
    controller->setDelegate(&delegate);
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 400, 380));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller));
    // First the selection ends, then the picture follows on the next turn.
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_EQ(preferences.focused, 0);
    ASSERT_TRUE(desktopShows(own, QPoint(10, 10)));
    clock().advance(200ms);
    EXPECT_EQ(preferences.focused, 1);
    ASSERT_EQ(delegate.events, (QStringList{"cancelled", "made"}));
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(own.frameRect().size()));
    EXPECT_EQ(delegate.images.front()->bitmap().pixelColor(own.clientRect().center() - own.frameRect().topLeft()),
              QColor(20, 120, 40));
    EXPECT_EQ(quint32(f.settings->prevCropWindowID()), own.number());
}

TEST_F(CroppedControllerGuiTest, CtrlAtTheReleaseCountsDownFourSecondsAndDrawsThePointerIn)
{
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Gradient", QRect(50, 60, 500, 400)));
    ASSERT_TRUE(gradient->showAndWait());
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 100, 100));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 300, 250));
    ASSERT_TRUE(release(*controller, {"ctrl"}));
    ASSERT_TRUE(controller->hasCountdown());
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_EQ(controller->windowsCount(), 1);
    EXPECT_TRUE(f.settings->prevCropWithTimer());
    EXPECT_EQ(f.settings->prevRect(), QRectF(100, 829, 201, 151));
    // The input is given back, but Esc stays to cancel the countdown.
    clock().advance(0ms);
    EXPECT_FALSE(controller->resoursesAllocated());
    EXPECT_TRUE(registrar.isRegistered(TRCroppedController::KeyEsc, 0));
    EXPECT_FALSE(registrar.isRegistered(TRCroppedController::KeyUp, 0));

    // The digit goes 4, 3, 2, 1 over 120 ticks of 33 ms; the pointer goes into the area.
    xdo({"mousemove", "200", "170"});
    QList<std::int64_t> digits;
    for (int tick = 1; tick < 120; ++tick) {
        clock().advance(33ms);
        if (digits.isEmpty() || digits.last() != controller->countdownDigit())
            digits << controller->countdownDigit();
    }
    EXPECT_EQ(digits, (QList<std::int64_t>{4, 3, 2, 1}));
    EXPECT_TRUE(controller->windows().front()->timing());
    EXPECT_TRUE(delegate.events.isEmpty());
    clock().advance(33ms);
    EXPECT_FALSE(controller->hasCountdown());
    EXPECT_EQ(controller->windowsCount(), 0);
    ASSERT_TRUE(desktopShows(*gradient, QPoint(10, 10)));
    clock().advance(100ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    const QImage pixels = delegate.images.front()->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(201, 151));
    const QPoint client = gradient->clientRect().topLeft();
    // Far from the pointer the area is as it is; at the pointer it is drawn over.
    EXPECT_EQ(pixels.pixelColor(5, 140), gradient->expectedColor(QPoint(105, 240) - client));
    int drawn = 0;
    for (int y = 70; y < 90; ++y)
        for (int x = 100; x < 115; ++x)
            drawn += pixels.pixelColor(x, y) != gradient->expectedColor(QPoint(100 + x, 100 + y) - client);
    EXPECT_GT(drawn, 10);
}

TEST_F(CroppedControllerGuiTest, EscapeDuringTheCountdownCancelsIt)
{
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 400, 400));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 500, 480));
    ASSERT_TRUE(release(*controller, {"ctrl"}));
    ASSERT_TRUE(controller->hasCountdown());
    clock().advance(0ms);
    clock().advance(1s);
    // The overlays no longer hold the keyboard: the key reaches the program as a hot key.
    xdo({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return !delegate.events.isEmpty(); }));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_FALSE(controller->hasCountdown());
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(5s);
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_FALSE(registrar.isRegistered(TRCroppedController::KeyEsc, 0));
}

TEST_F(CroppedControllerGuiTest, AltAtTheReleaseHandsTheAreaToTheRecorder)
{
    RecordingRecorder recorder;
    auto env = environment();
    env.recorder = &recorder;
    delegate.takesVideo = true;
    auto controller = std::make_shared<TRCroppedController>(env);
    controller->setDelegate(&delegate);
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 200, 200));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 359, 289));
    ASSERT_TRUE(release(*controller, {"alt"}));
    EXPECT_EQ(delegate.events, (QStringList{"video", "cancelled"}));
    EXPECT_EQ(delegate.videoRects, QList<QRectF>{QRectF(200, 790, 160, 90)});
    EXPECT_EQ(recorder.areas, QList<QRectF>{QRectF(200, 790, 160, 90)});
    clock().advance(1s);
    EXPECT_TRUE(delegate.images.empty());

    // A delegate that records nothing gets the picture.
    delegate.takesVideo = false;
    delegate.events.clear();
    auto plain = std::make_shared<TRCroppedController>(env);
    plain->setDelegate(&delegate);
    ASSERT_TRUE(open(*plain));
    ASSERT_TRUE(moveTo(*plain, 210, 200));
    ASSERT_TRUE(press(*plain));
    ASSERT_TRUE(moveTo(*plain, 369, 289));
    ASSERT_TRUE(release(*plain, {"alt"}));
    clock().advance(200ms);
    EXPECT_EQ(delegate.events, QStringList{"made"});
}

TEST_F(CroppedControllerGuiTest, EachSelectionKeepsOnlyTheRectanglesOfItsOwnOverlays)
{
    auto first = make();
    ASSERT_TRUE(open(*first));
    ASSERT_TRUE(moveTo(*first, 300, 300));
    ASSERT_TRUE(press(*first));
    ASSERT_TRUE(moveTo(*first, 400, 350));
    const TRFullscreenWindow* overlay = first->windows().front().get();
    EXPECT_EQ(first->selectedRectOf(overlay), QRectF(300, 729, 101, 51));

    // Another selection learns nothing of it, and nobody else's post enters the first one's.
    auto second = make();
    EXPECT_EQ(second->selectedRectOf(overlay), QRectF());
    QObject stranger;
    f.notifications.post(TRNotificationName::updateSelectedRect, &stranger, {{"rect", QRectF(1, 2, 3, 4)}});
    f.notifications.post(TRNotificationName::updateSelectedRect, nullptr, {{"rect", QRectF(5, 6, 7, 8)}});
    EXPECT_EQ(first->selectedRectOf(overlay), QRectF(300, 729, 101, 51));
    EXPECT_EQ(first->selectedRectOf(reinterpret_cast<const TRFullscreenWindow*>(&stranger)), QRectF());
    first->cancelCrop();
    xdo({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
    EXPECT_EQ(first->selectedRectOf(overlay), QRectF());

    // A new selection starts with an empty table: a click without a drag reads no rectangle
    // left from before, and picks the window under it.
    clock().advance(1s);
    GuiTestWindow solid("Solid", QColor(10, 20, 200), QRect(600, 500, 200, 150));
    ASSERT_TRUE(solid.showAndWait());
    delegate.events.clear();
    auto third = make();
    ASSERT_TRUE(open(*third));
    EXPECT_EQ(third->selectedRectOf(third->windows().front().get()), QRectF());
    ASSERT_TRUE(moveTo(*third, 700, 560));
    ASSERT_TRUE(press(*third));
    ASSERT_TRUE(release(*third));
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(solid.frameRect().size()));
}

TEST_F(CroppedControllerGuiTest, AFrozenSelectionOpensLaterAndCutsTheStoredPicture)
{
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Frozen gradient", QRect(700, 200, 400, 300)));
    ASSERT_TRUE(gradient->showAndWait());
    auto controller = make();
    controller->startCrop({.frozen = true});
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(149ms);
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(1ms);
    ASSERT_EQ(controller->windowsCount(), 1);
    EXPECT_TRUE(controller->isCropCached());
    clock().advance(0ms);
    ASSERT_TRUE(controller->windows().front()->view()->screen());
    ASSERT_TRUE(waitUntil([&] { return controller->windows().front()->holdsInput(); }));

    const QPoint client = gradient->clientRect().topLeft();
    ASSERT_TRUE(moveTo(*controller, 750, 260));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 849, 309));
    ASSERT_TRUE(release(*controller));
    EXPECT_TRUE(f.settings->realTimeCrop());
    EXPECT_EQ(controller->windowsCount(), 0);
    EXPECT_TRUE(delegate.events.isEmpty());
    clock().advance(100ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    const QImage pixels = delegate.images.front()->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(100, 50));
    for (const QPoint& p : {QPoint(0, 0), QPoint(99, 49), QPoint(40, 20)})
        EXPECT_EQ(pixels.pixelColor(p), gradient->expectedColor(QPoint(750, 260) + p - client));
    // Named after the window under the release point.
    EXPECT_EQ(delegate.images.front()->title(), std::optional<QString>(CaptureFixture::title("Frozen gradient")));
    EXPECT_EQ(f.settings->prevRect(), QRectF(750, 770, 100, 50));
}

TEST_F(CroppedControllerGuiTest, CtrlCCopiesTheColourUnderThePointer)
{
    GuiTestWindow solid("Colour", QColor(0x12, 0xAB, 0xEF), QRect(400, 300, 200, 200));
    ASSERT_TRUE(solid.showAndWait());
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 500, 400));
    xdo({"key", "ctrl+c"});
    ASSERT_TRUE(waitUntil([&] { return !delegate.events.isEmpty(); }));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_EQ(controller->windowsCount(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "12ABEF");
    EXPECT_EQ(f.notices.confirmations, QStringList{"Color #12ABEF copied to clipboard"});
    // A confirmation, not an error.
    EXPECT_TRUE(f.notices.errors.isEmpty());
    EXPECT_TRUE(f.log->errorLog().isEmpty()) << QJsonDocument(f.log->errorLog()).toJson().toStdString();
}

TEST_F(CroppedControllerGuiTest, ThePreviousAreaAfterACountdown)
{
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Gradient", QRect(50, 60, 500, 400)));
    ASSERT_TRUE(gradient->showAndWait());
    const QRectF area(100, 829, 201, 151);
    auto controller = make();
    controller->capturePrevWithTimerAtRect(area, false);
    ASSERT_EQ(controller->windowsCount(), 1);
    EXPECT_EQ(controller->windows().front()->view()->selectedRect(), area);
    EXPECT_EQ(editor.calls, QStringList{"hideALittle"});
    clock().advance(0ms);
    EXPECT_FALSE(controller->resoursesAllocated());
    clock().advance(33ms * 120);
    EXPECT_EQ(controller->windowsCount(), 0);
    ASSERT_TRUE(desktopShows(*gradient, QPoint(100, 100)));
    clock().advance(100ms);
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_TRUE(actions.empty());
    clock().advance(200ms);
    ASSERT_EQ(actions.size(), 1u);
    ASSERT_TRUE(actions.front());
    const QImage pixels = actions.front()->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(201, 151));
    EXPECT_EQ(pixels.pixelColor(3, 4), gradient->expectedColor(QPoint(103, 104) - gradient->clientRect().topLeft()));
}

TEST_F(CroppedControllerGuiTest, TwoEndsWithinHalfASecondCancelTheSecond)
{
    auto first = make();
    ASSERT_TRUE(open(*first));
    first->croppedScreenStarted(QPointF(100, 900));
    first->croppedScreenDragged(QPointF(200, 800));
    first->croppedScreenEnded(QPointF(200, 800));
    EXPECT_EQ(delegate.events, QStringList());
    EXPECT_EQ(first->windowsCount(), 0);

    clock().advance(300ms);
    auto second = make();
    ASSERT_TRUE(open(*second));
    second->croppedScreenStarted(QPointF(100, 900));
    second->croppedScreenDragged(QPointF(200, 800));
    second->croppedScreenEnded(QPointF(200, 800));
    // The first one's picture came meanwhile; the second end is refused.
    EXPECT_EQ(delegate.events, (QStringList{"made", "cancelled"}));
    EXPECT_EQ(second->windowsCount(), 0);

    clock().advance(600ms);
    auto third = make();
    ASSERT_TRUE(open(*third));
    third->croppedScreenStarted(QPointF(100, 900));
    third->croppedScreenDragged(QPointF(200, 800));
    third->croppedScreenEnded(QPointF(200, 800));
    clock().advance(200ms);
    EXPECT_EQ(delegate.events, (QStringList{"made", "cancelled", "made"}));
}

TEST_F(CroppedControllerGuiTest, ACaptureIsCopiedAndSavedByTheDispatch)
{
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "xclip reads the clipboard as other programs do (tools/deps)";
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Gradient", QRect(50, 60, 500, 400)));
    ASSERT_TRUE(gradient->showAndWait());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Tavrilen";
    QDir(pictures).removeRecursively();
    TRFileManager::Environment fileEnvironment;
    fileEnvironment.advanced = [this] { return f.settings->advanced(); };
    fileEnvironment.defaultSaveDir = pictures;
    fileEnvironment.tmpDir = tavrilen::test::freshHome() + "/.cache/Tavrilen/tmp";
    fileEnvironment.moviesDir = tavrilen::test::freshHome() + "/Videos/Tavrilen";
    fileEnvironment.log = f.log.get();
    fileEnvironment.clock = &clock();
    TRFileManager files(fileEnvironment);
    TRAfterCaptureDispatch dispatch(TRAfterCaptureDispatch::Environment{*f.settings,
                                                                        files,
                                                                        *f.titles,
                                                                        clock(),
                                                                        *f.log,
                                                                        QApplication::clipboard(),
                                                                        &cursor,
                                                                        nullptr,
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {}});
    f.settings->advanced()->setAlwaysSave(true);
    f.settings->setAfterShot(1);
    delegate.onMade = [&](const std::shared_ptr<TRImage>& image) { dispatch.imageAction(image); };

    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 100, 100));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 300, 250));
    ASSERT_TRUE(release(*controller));
    ASSERT_TRUE(desktopShows(*gradient, QPoint(100, 100)));
    clock().advance(200ms);
    clock().advance(0ms);
    const QStringList saved = QDir(pictures).entryList(QDir::Files);
    ASSERT_EQ(saved, QStringList{CaptureFixture::title("Gradient") + ".png"});
    const QImage file(pictures + "/" + saved.first());
    EXPECT_EQ(file.size(), QSize(201, 151));

    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    QElapsedTimer guard;
    guard.start();
    while (!xclip.waitForFinished(10) && guard.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage pasted = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), file.convertToFormat(QImage::Format_RGB32));
    delegate.onMade = nullptr;
}

TEST_F(CroppedControllerGuiTest, SpaceHeldDuringADragMovesTheWholeSelection)
{
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 300, 300));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 400, 350));
    EXPECT_EQ(controller->selection(), QRectF(300, 729, 101, 51));
    xdo({"keydown", "space"});
    ASSERT_TRUE(waitUntil([&] { return controller->spaceHeld(); }));
    ASSERT_TRUE(moveTo(*controller, 450, 400));
    // Moved by (50, -50) and as large as before.
    EXPECT_EQ(controller->selection(), QRectF(350, 679, 101, 51));
    xdo({"keyup", "space"});
    ASSERT_TRUE(waitUntil([&] { return !controller->spaceHeld(); }));
    // Without the space bar the anchor stays where it was moved to.
    ASSERT_TRUE(moveTo(*controller, 470, 400));
    EXPECT_EQ(controller->selection(), QRectF(350, 679, 121, 51));
    controller->cancelCrop();
    xdo({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
}

TEST_F(CroppedControllerGuiTest, WhenTheMagnifierFailsTheSelectionStartsAgainASecondLater)
{
    auto controller = make();
    auto bystander = make();
    ASSERT_TRUE(open(*controller));
    f.notifications.post(TRNotificationName::cropOneMoreTime);
    // Only the open selection answers.
    clock().advance(0ms);
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(999ms);
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(1ms);
    EXPECT_EQ(controller->windowsCount(), 1);
    EXPECT_EQ(bystander->windowsCount(), 0);
    controller->cancelCrop();
}

TEST_F(CroppedControllerGuiTest, CtrlAtAClickCountsDownOverTheWindowAndCapturesItWithThePointer)
{
    GuiTestWindow solid("Timed", QColor(30, 160, 90), QRect(500, 300, 320, 240));
    ASSERT_TRUE(solid.showAndWait());
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 600, 400));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller, {"ctrl"}));
    ASSERT_TRUE(controller->hasCountdown());
    // The selection shows the window's bounds while it counts down.
    const QRect frame = solid.frameRect();
    const QRectF shown = controller->windows().front()->view()->selectedRect();
    EXPECT_EQ(shown, QRectF(frame.x(), 1080 - frame.y() - frame.height(), frame.width(), frame.height()));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    EXPECT_TRUE(f.settings->prevCropIsWindow());
    EXPECT_TRUE(f.settings->prevCropWithTimer());
    EXPECT_EQ(quint32(f.settings->prevCropWindowID()), solid.number());
    clock().advance(33ms * 120);
    EXPECT_EQ(controller->windowsCount(), 0);
    ASSERT_TRUE(desktopShows(solid, QPoint(20, 20)));
    clock().advance(100ms);
    ASSERT_EQ(delegate.events, (QStringList{"cancelled", "made"}));
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(frame.size()));
}

TEST_F(CroppedControllerGuiTest, AClickOnTheDesktopGivesTheWholeScreen)
{
    // A desktop window, as file managers put under all others.
    GuiTestWindow desktop("", QColor(90, 90, 140), QRect(0, 0, 1920, 1080));
    {
        // Its type is set before the window is mapped.
        xcb_connection_t* c = f.x->connection();
        const quint32 type = f.x->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, quint32(desktop.winId()), f.x->atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &type);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // The window manager frames no desktop: it is there once its pixels are.
    desktop.show();
    ASSERT_TRUE(waitUntil([&] { return desktopPixels(*f.x11Screens).pixelColor(1500, 800) == QColor(90, 90, 140); }));
    bool listed = false;
    for (const TRWindowEntry& entry : f.x11Windows->onScreenWindows())
        listed |= entry.number == desktop.number() && entry.layer == TRWindowLayer::desktop;
    ASSERT_TRUE(listed) << "the window manager did not keep the desktop type";
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 1500, 800));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, (QStringList{"cancelled", "made"}));
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(1920, 1080));
    EXPECT_EQ(delegate.images.front()->title(), std::optional<QString>("Screen"));
}

TEST_F(CroppedControllerGuiTest, AcrossAScreenLeftOfTheMainOneThePreviousAreaIsTheSameRectangle)
{
    // The main screen on the right, another one left of it reaching lower: the corner of all
    // screens lies below the main screen's.
    ASSERT_TRUE(tavrilen::test::setMonitors({{"M", QRect(640, 0, 1280, 800)}, {"L", QRect(0, 600, 640, 480)}}));
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Wide gradient", QRect(60, 650, 900, 300)));
    ASSERT_TRUE(gradient->showAndWait());
    const QPoint client = gradient->clientRect().topLeft();

    auto controller = make();
    controller->startCrop({.frozen = true});
    clock().advance(150ms);
    ASSERT_EQ(controller->windowsCount(), 2);
    EXPECT_EQ(controller->origin(), QPointF(640, 0));
    clock().advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return controller->windows().front()->holdsInput(); }));
    ASSERT_TRUE(moveTo(*controller, 100, 700));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 800, 750));
    ASSERT_TRUE(release(*controller));
    clock().advance(100ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    const QImage frozen = delegate.images.front()->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frozen.size(), QSize(701, 51));
    for (const QPoint& p : {QPoint(0, 0), QPoint(700, 50), QPoint(539, 20), QPoint(541, 20)})
        EXPECT_EQ(frozen.pixelColor(p), gradient->expectedColor(QPoint(100, 700) + p - client))
            << p.x() << "," << p.y();
    // In desktop points, y upwards from the main screen's bottom edge.
    EXPECT_EQ(f.settings->prevRect(), QRectF(100, 800 - 751, 701, 51));

    // The same rectangle again, from the live screens.
    xdo({"mousemove", "1800", "100"});
    auto again = make();
    again->capturePrevRect(f.settings->prevRect(), false);
    ASSERT_TRUE(desktopShows(*gradient, QPoint(10, 10)));
    clock().advance(200ms);
    ASSERT_EQ(actions.size(), 1u);
    ASSERT_TRUE(actions.front());
    EXPECT_EQ(actions.front()->bitmap().convertToFormat(QImage::Format_RGB32), frozen);
    EXPECT_TRUE(tavrilen::test::resetMonitors());
}

TEST_F(CroppedControllerGuiTest, AReleaseWithoutAPressLeavesTheOverlaysOpen)
{
    ASSERT_TRUE(tavrilen::test::setMonitors({{"M", QRect(640, 0, 1280, 800)}, {"L", QRect(0, 600, 640, 480)}}));
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    const QPointF origin = controller->origin();
    controller->croppedScreenEnded(QPointF(900, 400));
    EXPECT_EQ(controller->windowsCount(), 2);
    EXPECT_EQ(controller->origin(), origin);
    EXPECT_TRUE(delegate.events.isEmpty());
    // The selection still works from there (once the stray end is half a second old).
    clock().advance(600ms);
    ASSERT_TRUE(moveTo(*controller, 900, 300));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 1000, 350));
    ASSERT_TRUE(release(*controller));
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(101, 51));
    EXPECT_TRUE(tavrilen::test::resetMonitors());
}

TEST_F(CroppedControllerGuiTest, AQuickDragSelectsFromThePressToTheRelease)
{
    std::unique_ptr<GuiTestWindow> gradient(GuiTestWindow::gradient("Gradient", QRect(50, 60, 500, 400)));
    ASSERT_TRUE(gradient->showAndWait());
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    // The events come faster than the program reads them.
    xdo({"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "300", "250", "mouseup",
         "1"});
    ASSERT_TRUE(waitUntil([&] { return !delegate.events.isEmpty() || controller->windows().empty(); }));
    ASSERT_TRUE(desktopShows(*gradient, QPoint(200, 150)));
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(201, 151));
    EXPECT_EQ(f.settings->prevRect(), QRectF(100, 829, 201, 151));
}

TEST_F(CroppedControllerGuiTest, AClickOnAWindowThatDrawsItsOwnFrameCapturesWhatTheUserSees)
{
    // As a client-side decorated window: no frame from the window manager, and a margin for its
    // shadow around what the user sees (left 20, right 24, top 10, bottom 30).
    GuiTestWindow csd("Own frame", QColor(40, 200, 120), QRect(500, 300, 300, 200));
    csd.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    csd.winId();
    {
        const quint32 extents[] = {20, 24, 10, 30};
        xcb_connection_t* c = f.x->connection();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, csd.number(), f.x->atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                            32, 4, extents);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    csd.show();
    ASSERT_TRUE(waitUntil([&] { return desktopPixels(*f.x11Screens).pixelColor(650, 400) == QColor(40, 200, 120); }));
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 650, 400));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller));
    ASSERT_TRUE(desktopShows(csd, QPoint(150, 100)));
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(256, 160));
}

TEST_F(CroppedControllerGuiTest, WithoutARecorderAltAtTheReleaseCapturesAsUsual)
{
    // The delegate would take a recording, but no recorder is registered.
    delegate.takesVideo = true;
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    const QString tip = controller->windows().front()->view()->tipText();
    EXPECT_TRUE(tip.contains("Ctrl"));
    EXPECT_FALSE(tip.contains("Alt"));
    ASSERT_TRUE(moveTo(*controller, 200, 200));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 359, 289));
    ASSERT_TRUE(release(*controller, {"alt"}));
    clock().advance(200ms);
    EXPECT_EQ(delegate.events, QStringList{"made"});
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(160, 90));
    EXPECT_TRUE(delegate.videoRects.isEmpty());

    // With a recorder the tip offers Alt.
    RecordingRecorder recorder;
    auto env = environment();
    env.recorder = &recorder;
    auto recording = std::make_shared<TRCroppedController>(env);
    recording->setDelegate(&delegate);
    clock().advance(1s);
    ASSERT_TRUE(open(*recording));
    EXPECT_TRUE(recording->windows().front()->view()->tipText().contains("Alt"));
    recording->cancelCrop();
}

TEST_F(CroppedControllerGuiTest, AClickOnTheBareBackgroundGivesTheScreenUnderIt)
{
    // No desktop window in this session: under the overlay lies no window at all.
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 1000, 500));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, (QStringList{"cancelled", "made"}));
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(1920, 1080));
    EXPECT_EQ(delegate.images.front()->title(), std::optional<QString>("Screen"));

    // With Ctrl: the screen shows with the countdown, then is captured.
    delegate.events.clear();
    delegate.images.clear();
    clock().advance(1s);
    auto timed = make();
    ASSERT_TRUE(open(*timed));
    ASSERT_TRUE(moveTo(*timed, 1010, 510));
    ASSERT_TRUE(press(*timed));
    ASSERT_TRUE(release(*timed, {"ctrl"}));
    ASSERT_TRUE(timed->hasCountdown());
    EXPECT_EQ(timed->windows().front()->view()->selectedRect(), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(delegate.events, QStringList{"cancelled"});
    clock().advance(33ms * 120);
    clock().advance(100ms);
    ASSERT_EQ(delegate.events, (QStringList{"cancelled", "made"}));
    ASSERT_TRUE(delegate.images.front());
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(1920, 1080));
}

TEST_F(CroppedControllerGuiTest, WhereTheDesktopCastsWindowsAClickTakesTheCastWindowAgainAndAgain)
{
    FakeWindowCast cast;
    windowCast = &cast;
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 700, 400));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(release(*controller));
    EXPECT_EQ(controller->windowsCount(), 0);
    clock().advance(200ms);
    // The desktop's chooser is the desktop's: the selection waits for the cast's frame.
    ASSERT_EQ(cast.waiting.size(), 1u);
    EXPECT_TRUE(delegate.events.isEmpty());
    auto frame = std::make_shared<TRImage>(QImage(320, 200, QImage::Format_RGB32));
    cast.answer(frame);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    EXPECT_EQ(delegate.images.front(), frame);
    EXPECT_TRUE(f.settings->prevCropIsWindow());

    // The previous area is that cast window again, and a cast that gives nothing delivers nothing.
    auto again = make();
    again->capturePrevRect(QRectF(), false);
    clock().advance(200ms);
    ASSERT_EQ(cast.waiting.size(), 1u);
    cast.answer(frame);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front(), frame);
    auto failing = make();
    failing->capturePrevRect(QRectF(), false);
    clock().advance(200ms);
    ASSERT_EQ(cast.waiting.size(), 1u);
    cast.answer(nullptr);
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("showALittle")));
}

TEST_F(CroppedControllerGuiTest, ThePreviousCastWindowReachesTheActionAfterTheSelectionWasLetGo)
{
    FakeWindowCast cast;
    windowCast = &cast;
    // The previous area was a cast window (what a click in a selection stores, as above).
    f.settings->setHasPrevCropArea(true);
    f.settings->setPrevCropIsWindow(true);
    const auto frame = std::make_shared<TRImage>(QImage(320, 200, QImage::Format_RGB32));
    // As the tray menu does, the owner lets the selection go once it hears it closed; the desktop's
    // frame comes later. With a picture, and without one (the editor comes back).
    for (const bool gives : {true, false}) {
        SCOPED_TRACE(gives ? "a frame" : "no frame");
        actions.clear();
        editor.calls.clear();
        std::shared_ptr<TRCroppedController> held = make();
        const std::weak_ptr<TRCroppedController> watched = held;
        delegate.onCancelled = [&held] { held.reset(); };
        watched.lock()->capturePrevRect(QRectF(), false);
        EXPECT_FALSE(held);
        clock().advance(200ms);
        ASSERT_EQ(cast.waiting.size(), 1u);
        // The delivery runs the selection's code: it is kept until the frame comes.
        EXPECT_FALSE(watched.expired()) << "the selection went before the desktop's frame came";
        cast.answer(gives ? frame : nullptr);
        if (gives) {
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions.front(), frame);
        } else {
            EXPECT_TRUE(actions.empty());
            EXPECT_EQ(editor.calls, (QStringList{"hideALittle", "showALittle"}));
        }
        // Delivered, the selection goes.
        EXPECT_TRUE(watched.expired());
    }
    delegate.onCancelled = nullptr;
}

TEST_F(CroppedControllerGuiTest, WhereTheDesktopCastsNoWindowAClickSaysSoAndTheSelectionStays)
{
    FakeWindowCast cast;
    cast.casts = false;
    windowCast = &cast;
    auto controller = make();
    ASSERT_TRUE(open(*controller));
    ASSERT_TRUE(moveTo(*controller, 650, 350));
    ASSERT_TRUE(press(*controller));
    xdo({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return !controller->croppedStarted(); }));
    EXPECT_EQ(controller->windowsCount(), 1);
    EXPECT_EQ(f.messages, QStringList{TRWindowCast::unavailableText()});
    EXPECT_TRUE(cast.waiting.empty());
    // An area still can be had.
    clock().advance(600ms);
    ASSERT_TRUE(moveTo(*controller, 600, 300));
    ASSERT_TRUE(press(*controller));
    ASSERT_TRUE(moveTo(*controller, 699, 349));
    ASSERT_TRUE(release(*controller));
    clock().advance(200ms);
    ASSERT_EQ(delegate.events, QStringList{"made"});
    EXPECT_EQ(delegate.images.front()->bitmap().size(), QSize(100, 50));
}
