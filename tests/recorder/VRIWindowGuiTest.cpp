// The recording frame over the test's desktop, with the program's real settings and a manual
// clock (so no recording starts): where it lies, how it looks while recording, and its hot key.
#include "capture/TRSelectionHotkeys.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "recorder/VRIWindow.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"
#include "support/ManualScheduler.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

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
    auto* record = m_window.findChild<QPushButton*>(QStringLiteral("recordButton"));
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
