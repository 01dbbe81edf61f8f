// The recording frame over the test's desktop, with the program's real settings and a manual
// clock (so no recording starts): where it lies, how it looks while recording, and its hot key.
#include "capture/TRSelectionHotkeys.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "recorder/VRICompositeButton.h"
#include "recorder/VRIDrawPrim.h"
#include "recorder/VRIImageButton.h"
#include "recorder/VRIRecorderStrings.h"
#include "recorder/VRIWIndowControlButton.h"
#include "recorder/VRIWindow.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"
#include "support/ManualScheduler.h"
#include "support/PointerDrag.h"
#include "upload/TRProgressTracker.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class RecordingHotkeys final : public TRSelectionHotkeys {
public:
    bool turnOnHotkey(const TRHotkey& hotkey) override
    {
        on << hotkey.key();
        return true;
    }
    void turnOffHotkey(const TRHotkey& hotkey) override { on.removeAll(hotkey.key()); }
    QStringList on;
};

class NoAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString&, const QString&) override { shown << title; }
    QStringList shown;
};

class RecordingFrameTest : public ::testing::Test {
protected:
    RecordingFrameTest()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.conf")))
        , m_window(VRIWindow::Environment{m_scheduler, m_defaults, TRSettingsManager::instance(),
                                          TRFilenameTemplate::instance(), TRLogManager::instance(), m_alerts, m_tracker,
                                          m_notifications, m_hotkeys,
                                          [] { return qreal(QGuiApplication::primaryScreen()->geometry().height()); },
                                          [](const QString&) {}, [](const QString&) {}, m_devices, m_devices, {}})
    {
        TRSettingsManager::instance().video()->setAudioInput1(QStringLiteral("microphone"));
        m_devices.sources = {TRCaptureDevice{QStringLiteral("microphone"), QStringLiteral("Microphone")}};
    }
    ~RecordingFrameTest() override { m_window.hideRecordWindow(); }

    QTemporaryDir m_folder;
    tavrilen::test::ManualScheduler m_scheduler;
    TRUserDefaults m_defaults;
    NoAlerts m_alerts;
    TRNotificationCenter m_notifications;
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    RecordingHotkeys m_hotkeys;
    tavrilen::test::FakeCaptureDevices m_devices;
    VRIWindow m_window;
};
} // namespace

TEST_F(RecordingFrameTest, AnAreaChosenOnTheScreenIsFramedAndRecordedExactly)
{
    const qreal height = QGuiApplication::primaryScreen()->geometry().height();
    // As the status menu stores it: bottom-left, grown by the border.
    const QRectF chosen(200, height - 150 - 480, 640, 480);
    TRSettingsManager::instance().video()->setRecordingWindowRect(chosen.adjusted(-6, -6, 6, 6));
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    EXPECT_EQ(m_window.geometry(), QRect(194, 144, 652, 492));
    EXPECT_TRUE(TRSettingsManager::instance().video()->recordingWindowRect().isNull());
    EXPECT_EQ(m_window.windowSizeButton().currentSize(), QSize(640, 480));
}

TEST_F(RecordingFrameTest, WhileRecordingOnlyTheBorderIsLeftAndClicksGoThrough)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    EXPECT_TRUE(m_window.mask().isEmpty());
    auto* record = m_window.findChild<QAbstractButton*>(QStringLiteral("recordButton"));
    ASSERT_NE(record, nullptr);
    record->click();
    EXPECT_EQ(m_window.lifecycle().state(), TRRecordingLifecycle::State::Starting);
    EXPECT_TRUE(m_window.windowFlags() & Qt::WindowTransparentForInput);
    const QRegion border = m_window.mask();
    EXPECT_FALSE(border.isEmpty());
    EXPECT_FALSE(border.contains(QRect(6, 6, m_window.width() - 12, m_window.height() - 12)));
    EXPECT_TRUE(border.contains(QPoint(0, 0)));
    EXPECT_TRUE(border.contains(QPoint(m_window.width() - 1, m_window.height() / 2)));
    EXPECT_FALSE(border.intersects(QRect(6, 6, m_window.width() - 12, m_window.height() - 12)));
    EXPECT_FALSE(record->isVisible());
    // The controls bar comes up next to the frame, outside the recorded area.
    QWidget* controls = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("VRIWindowForRecordingControls") && widget->isVisible())
            controls = widget;
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->geometry().intersects(m_window.geometry().adjusted(7, 7, -7, -7)));
    m_window.hideRecordWindow();
    EXPECT_FALSE(controls->isVisible());
}

TEST_F(RecordingFrameTest, TheRecordHotkeyIsHeldOnlyWhileTheFrameIsShown)
{
    auto recordPause = TRSettingsManager::instance().hotkeyRecordPause();
    ASSERT_TRUE(recordPause);
    m_window.showRecordWindow();
    EXPECT_TRUE(recordPause->action() != nullptr);
    m_window.hideRecordWindow();
    EXPECT_TRUE(recordPause->action() == nullptr);
    EXPECT_FALSE(m_hotkeys.on.contains(recordPause->key()));
}

TEST_F(RecordingFrameTest, ATypedSizeResizesTheFrameAroundIt)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    const QRect before = m_window.geometry();
    QLineEdit* width = m_window.windowSizeButton().xField();
    width->setText(QStringLiteral("500"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(width, &enter);
    EXPECT_EQ(m_window.geometry().width(), 512);
    EXPECT_EQ(m_window.geometry().right(), before.right());
    EXPECT_EQ(m_window.geometry().top(), before.top());
}

TEST_F(RecordingFrameTest, AnUnpluggedSoundSourceIsLeftOutAndTheUserIsTold)
{
    m_devices.sources.clear();
    // Answered before: no question stands in the way.
    m_defaults.setValue(TRRecordingLifecycle::runWithoutSoundKey, 1);
    m_window.showRecordWindow();
    m_window.startRecord();
    EXPECT_EQ(m_window.lifecycle().state(), TRRecordingLifecycle::State::Starting);
    EXPECT_EQ(m_alerts.shown, QStringList({QStringLiteral("Sound source not found")}));
}

TEST_F(RecordingFrameTest, AFrameMovedPartlyOffTheDisplaySlidesBackAndIgnoresPressesMeanwhile)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_window.setGeometry(100, 100, 400, 300);
    const auto mouse = [&](QEvent::Type type, const QPoint& global) {
        const QPoint local = global - m_window.geometry().topLeft();
        QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_window, &event);
    };
    // Grabbed inside the frame (away from its edges and buttons) and dragged past the left edge.
    const QPoint grab(300, 350);
    mouse(QEvent::MouseButtonPress, grab);
    mouse(QEvent::MouseMove, grab - QPoint(250, 0));
    EXPECT_EQ(m_window.geometry().x(), -150);
    mouse(QEvent::MouseButtonRelease, grab - QPoint(250, 0));
    // Still on its way back; a drag now moves nothing.
    EXPECT_LT(m_window.geometry().x(), 0);
    const QRect sliding = m_window.geometry();
    mouse(QEvent::MouseButtonPress, QPoint(m_window.geometry().center()));
    mouse(QEvent::MouseMove, QPoint(m_window.geometry().center()) + QPoint(0, 200));
    EXPECT_EQ(m_window.geometry().y(), sliding.y());
    mouse(QEvent::MouseButtonRelease, QPoint(m_window.geometry().center()) + QPoint(0, 200));
    EXPECT_TRUE(
        tavrilen::test::waitUntil([&] { return m_window.geometry() == QRect(screen.x(), 100, 400, 300); }, 2000));
}

TEST_F(RecordingFrameTest, TheStatusMenuOffersToHideTheSettingsWhileTheyAreShown)
{
    const QString show = VRIRecorderStrings::text("VRISettingsShow");
    const QString hide = VRIRecorderStrings::text("VRISettingsHide");
    ASSERT_NE(show, hide);
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    const auto settingsItem = [&]() -> QAction* {
        for (QAction* action : m_window.statusItem().menu()->actions())
            if (action->text() == show || action->text() == hide)
                return action;
        return nullptr;
    };
    ASSERT_NE(settingsItem(), nullptr);
    EXPECT_EQ(settingsItem()->text(), show);
    settingsItem()->trigger();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.settingsView().isVisible(); }));
    EXPECT_EQ(settingsItem()->text(), hide);
    settingsItem()->trigger();
    EXPECT_FALSE(m_window.settingsView().isVisible());
    EXPECT_EQ(settingsItem()->text(), show);
    // Whoever hides the panel, the item follows: here the start of a recording.
    settingsItem()->trigger();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.settingsView().isVisible(); }));
    m_window.startRecord();
    EXPECT_FALSE(m_window.settingsView().isVisible());
    EXPECT_EQ(settingsItem()->text(), show);
    // While recording the item is not offered at all.
    EXPECT_FALSE(settingsItem()->isVisible());
}

namespace {
bool xdotool(const QStringList& arguments)
{
    const bool sent = QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    tavrilen::test::runEventsFor(200);
    return sent;
}

QStringList to(const QPoint& at)
{
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}
} // namespace

TEST_F(RecordingFrameTest, TheFrameCarriesTheRecorderButtons)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(100, 100, 500, 400);
    auto* record = m_window.findChild<VRICompositeButton*>(QStringLiteral("recordButton"));
    auto* settings = m_window.findChild<VRICompositeButton*>(QStringLiteral("settingsButton"));
    auto* fullScreen = m_window.findChild<VRIImageButton*>(QStringLiteral("fullScreenButton"));
    ASSERT_TRUE(record && settings && fullScreen);
    EXPECT_EQ(record->buttonType(), QStringLiteral("recordButton"));
    EXPECT_EQ(record->geometry(), QRect(200, 185, 100, 29));
    EXPECT_EQ(settings->buttonType(), QStringLiteral("settingsButton"));
    EXPECT_EQ(settings->geometry(), QRect(80, 10, 85, 25));
    EXPECT_EQ(fullScreen->buttonImage(), QStringLiteral("btn_go_fullscreen"));
    EXPECT_EQ(fullScreen->geometry(), QRect(463, 11, 26, 26));
    const struct {
        const char* name;
        int type;
        int x;
    } lights[] = {{"closeButton", VRIWIndowControlButton::Close, 15},
                  {"minimizeButton", VRIWIndowControlButton::Minimise, 35},
                  {"fullscreenLight", VRIWIndowControlButton::FullScreen, 55}};
    for (const auto& light : lights) {
        auto* button = m_window.findChild<VRIWIndowControlButton*>(QString::fromLatin1(light.name));
        ASSERT_NE(button, nullptr) << light.name;
        EXPECT_EQ(button->buttonType(), light.type);
        EXPECT_EQ(button->geometry(), QRect(light.x, 14, 14, 14));
    }
    // The full-screen light is never offered.
    auto* fullscreenLight = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("fullscreenLight"));
    EXPECT_TRUE(fullscreenLight->isDisabled());
    EXPECT_EQ(fullscreenLight->drawnState(), VRIWIndowControlButton::Inactive);
}

TEST_F(RecordingFrameTest, AHeldButtonStopsTheFrameFromBeingDragged)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(200, 200, 500, 400);
    tavrilen::test::runEventsFor(200);
    const QRect before = m_window.geometry();
    auto* settings = m_window.findChild<VRICompositeButton*>(QStringLiteral("settingsButton"));
    const QPoint onButton = settings->mapToGlobal(settings->rect().center());
    ASSERT_TRUE(xdotool(to(onButton) << QStringLiteral("mousedown") << QStringLiteral("1")));
    ASSERT_TRUE(xdotool(to(onButton + QPoint(60, 40))));
    ASSERT_TRUE(xdotool(to(onButton + QPoint(120, 80)) << QStringLiteral("mouseup") << QStringLiteral("1")));
    EXPECT_EQ(m_window.geometry(), before);
    // Released away from the button: nothing was run.
    EXPECT_FALSE(m_window.settingsView().isVisible());
    EXPECT_FALSE(settings->isChecked());
    // The same drag from the frame's empty top strip moves it: the lock went with the release.
    const QPoint onFrame = m_window.mapToGlobal(QPoint(300, 20));
    ASSERT_TRUE(xdotool(to(onFrame) << QStringLiteral("mousedown") << QStringLiteral("1")));
    ASSERT_TRUE(xdotool(to(onFrame + QPoint(60, 40))));
    ASSERT_TRUE(xdotool(to(onFrame + QPoint(120, 80)) << QStringLiteral("mouseup") << QStringLiteral("1")));
    ASSERT_TRUE(
        tavrilen::test::waitUntil([&] { return m_window.geometry().topLeft() == before.topLeft() + QPoint(120, 80); }));
}

TEST_F(RecordingFrameTest, TheTrafficLightsShowTheirSignsTogetherAndCloseCloses)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(200, 200, 500, 400);
    tavrilen::test::runEventsFor(200);
    auto* close = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("closeButton"));
    auto* minimise = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("minimizeButton"));
    auto* fullscreenLight = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("fullscreenLight"));
    ASSERT_TRUE(xdotool(to(minimise->mapToGlobal(minimise->rect().center()))));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return minimise->isMouseInside(); }));
    EXPECT_EQ(close->drawnState(), VRIWIndowControlButton::Hovered);
    EXPECT_EQ(minimise->drawnState(), VRIWIndowControlButton::Hovered);
    EXPECT_EQ(fullscreenLight->drawnState(), VRIWIndowControlButton::Inactive);
    ASSERT_TRUE(xdotool(to(m_window.mapToGlobal(QPoint(250, 120)))));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !minimise->isMouseInside(); }));
    EXPECT_EQ(close->drawnState(), VRIWIndowControlButton::Normal);
    const QRect before = m_window.geometry();
    // Pressed on close, released on minimise: neither runs.
    ASSERT_TRUE(
        xdotool(to(close->mapToGlobal(close->rect().center())) << QStringLiteral("mousedown") << QStringLiteral("1")));
    EXPECT_EQ(close->drawnState(), VRIWIndowControlButton::Pressed);
    ASSERT_TRUE(xdotool(to(minimise->mapToGlobal(minimise->rect().center()))
                        << QStringLiteral("mouseup") << QStringLiteral("1")));
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.isMinimized());
    EXPECT_EQ(m_window.geometry(), before);
    ASSERT_TRUE(
        xdotool(to(close->mapToGlobal(close->rect().center())) << QStringLiteral("click") << QStringLiteral("1")));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !m_window.isVisible(); }));
    EXPECT_EQ(m_window.lifecycle().state(), TRRecordingLifecycle::State::Hidden);
}

TEST(WindowControlButtonTest, TheGraphiteAppearanceSharesOneNormalPicture)
{
    const struct {
        int variant;
        QStringList close;
    } cases[] = {
        {0, {"traffic-disabled", "traffic-close", "traffic-close-hover", "traffic-close-down"}},
        {6, {"traffic-disabled", "traffic-graphite", "traffic-close-hover-graphite", "traffic-close-down-graphite"}}};
    for (const auto& c : cases) {
        VRIWIndowControlButton close;
        close.setButtonType(VRIWIndowControlButton::Close);
        close.initButton(c.variant);
        EXPECT_EQ(close.imageNames(), c.close) << c.variant;
        VRIWIndowControlButton minimise;
        minimise.setButtonType(VRIWIndowControlButton::Minimise);
        minimise.initButton(c.variant);
        EXPECT_EQ(minimise.imageNames()[1] == QStringLiteral("traffic-graphite"), c.variant == 6);
    }
    VRIWIndowControlButton unknown;
    unknown.setButtonType(2);
    unknown.initButton(0);
    EXPECT_TRUE(unknown.imageNames().isEmpty());
}

namespace {
class CountingLocker final : public VRICompositeButtonProtocol {
public:
    void lockMouseActions() override { ++locks; }
    void unlockMouseActions() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

void press(QWidget* widget, QEvent::Type type, const QPoint& at)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

TEST(WindowControlButtonTest, AHeldLightLocksItsOwnerAndADisabledOneNever)
{
    for (const bool disabled : {false, true}) {
        CountingLocker locker;
        VRIWIndowControlButton light;
        light.resize(14, 14);
        light.setButtonType(VRIWIndowControlButton::FullScreen);
        light.setLockerDelegate(&locker);
        light.initButton(0);
        light.setIsDisabled(disabled);
        int clicks = 0;
        QObject::connect(&light, &VRIWIndowControlButton::clicked, [&] { ++clicks; });
        press(&light, QEvent::MouseButtonPress, QPoint(7, 7));
        EXPECT_EQ(locker.locks, disabled ? 0 : 1);
        EXPECT_EQ(light.drawnState(), disabled ? VRIWIndowControlButton::Inactive : VRIWIndowControlButton::Pressed);
        press(&light, QEvent::MouseButtonRelease, QPoint(7, 7));
        EXPECT_EQ(locker.unlocks, disabled ? 0 : 1);
        EXPECT_EQ(clicks, disabled ? 0 : 1);
    }
}

TEST_F(RecordingFrameTest, TheFrameStillTakesClicksAfterItsSettingsButtonOpenedThePanel)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(200, 200, 500, 400);
    tavrilen::test::runEventsFor(200);
    auto* settings = m_window.findChild<VRICompositeButton*>(QStringLiteral("settingsButton"));
    auto* close = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("closeButton"));
    const QPoint onButton = settings->mapToGlobal(settings->rect().center());
    ASSERT_TRUE(xdotool(to(onButton) << QStringLiteral("click") << QStringLiteral("1")));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.settingsView().isVisible(); }));
    tavrilen::test::runEventsFor(300);
    // A second click on the same button hides the panel again and leaves nothing held.
    ASSERT_TRUE(xdotool(to(onButton) << QStringLiteral("click") << QStringLiteral("1")));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !m_window.settingsView().isVisible(); }, 2000));
    EXPECT_FALSE(settings->isMousePressed());
    // The red light still closes the frame.
    ASSERT_TRUE(
        xdotool(to(close->mapToGlobal(close->rect().center())) << QStringLiteral("click") << QStringLiteral("1")));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !m_window.isVisible(); }, 2000));
}

TEST_F(RecordingFrameTest, TheFramesPlaceIsKeptAsItHidesAndTakenUpAtTheNextShow)
{
    const qreal height = QGuiApplication::primaryScreen()->geometry().height();
    const auto video = TRSettingsManager::instance().video();
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(200, 200, 500, 400);
    tavrilen::test::runEventsFor(200);
    // Dragged by its empty top strip, as the user moves it.
    const QPoint onFrame = m_window.mapToGlobal(QPoint(300, 20));
    ASSERT_TRUE(xdotool(to(onFrame) << QStringLiteral("mousedown") << QStringLiteral("1")));
    ASSERT_TRUE(xdotool(to(onFrame + QPoint(60, 40))));
    ASSERT_TRUE(xdotool(to(onFrame + QPoint(120, 80)) << QStringLiteral("mouseup") << QStringLiteral("1")));
    const QRect moved(320, 280, 500, 400);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.geometry() == moved; }));
    // The red light hides it: its place is stored (bottom-left, as every stored frame).
    auto* close = m_window.findChild<VRIWIndowControlButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(
        xdotool(to(close->mapToGlobal(close->rect().center())) << QStringLiteral("click") << QStringLiteral("1")));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !m_window.isVisible(); }));
    EXPECT_EQ(video->recordingWindowRect(), QRectF(320, height - 280 - 400, 500, 400));
    EXPECT_FALSE(video->isRecordingFullscreen());
    // Elsewhere meanwhile (the window system may move a hidden window): the next show takes up
    // the stored place and resets it.
    m_window.setGeometry(10, 10, 400, 300);
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return m_window.geometry() == moved; }))
        << m_window.geometry().x() << "," << m_window.geometry().y();
    EXPECT_TRUE(video->recordingWindowRect().isNull());
}

TEST_F(RecordingFrameTest, HiddenInFullScreenModeTheFrameKeepsItsPlaceFromBeforeAndTheMode)
{
    const qreal height = QGuiApplication::primaryScreen()->geometry().height();
    const auto video = TRSettingsManager::instance().video();
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(150, 120, 600, 400);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.geometry() == QRect(150, 120, 600, 400); }));
    m_window.fullScreenAction();
    ASSERT_TRUE(m_window.isFullScreen());
    m_window.hideRecordWindow();
    EXPECT_EQ(video->recordingWindowRect(), QRectF(150, height - 120 - 400, 600, 400));
    EXPECT_TRUE(video->isRecordingFullscreen());
    m_window.showRecordWindow();
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return m_window.geometry() == QRect(150, 120, 600, 400); }));
}

namespace {
// Another program's window: counts the presses it gets.
class PressCounter : public QWidget {
public:
    explicit PressCounter(const QRect& frame)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(frame);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QStringList clickAt(const QPoint& at)
{
    return to(at) << QStringLiteral("click") << QStringLiteral("1");
}
} // namespace

TEST_F(RecordingFrameTest, AnArmedShapeTakesOnlyPressesInsideTheRecordedArea)
{
    m_window.showRecordWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.isVisible(); }));
    m_window.setGeometry(200, 150, 600, 400);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return m_window.geometry() == QRect(200, 150, 600, 400); }));
    PressCounter other(QRect(900, 150, 200, 200));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }));
    m_window.startRecord();
    ASSERT_EQ(m_window.lifecycle().state(), TRRecordingLifecycle::State::Starting);
    QWidget* controls = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("VRIWindowForRecordingControls") && widget->isVisible())
            controls = widget;
    ASSERT_NE(controls, nullptr);
    auto* pause = controls->findChild<QWidget*>(QStringLiteral("pauseButton"));
    ASSERT_NE(pause, nullptr);
    tavrilen::test::runEventsFor(300);

    m_window.startDrawPrim(VRIDrawPrim::Rectangle);
    // Another program's window gets its click, and no shape is started by it.
    ASSERT_TRUE(xdotool(clickAt(other.geometry().center())));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return other.presses == 1; }));
    // The controls bar's buttons still work.
    ASSERT_TRUE(xdotool(clickAt(pause->mapToGlobal(pause->rect().center()))));
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] { return m_window.lifecycle().state() == TRRecordingLifecycle::State::Paused; }));
    ASSERT_TRUE(xdotool(clickAt(pause->mapToGlobal(pause->rect().center()))));
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] { return m_window.lifecycle().state() == TRRecordingLifecycle::State::Starting; }));
    EXPECT_EQ(m_window.shapesOnScreen(), 0);
    // A drag inside the recorded area draws the rectangle.
    const QPoint from = m_window.geometry().topLeft() + QPoint(150, 120);
    ASSERT_TRUE(tavrilen::test::dragWithPointer({from, from + QPoint(60, 40), from + QPoint(200, 150)}));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return m_window.shapesOnScreen() == 1; }));
    EXPECT_EQ(other.presses, 1);
}
