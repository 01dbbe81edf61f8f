// The webcam overlay of the recording frame on the test desktop, with FFmpeg's generated
// pictures as the camera: its place and size for a 16:9 camera, following the setting, moving
// with the mouse, and its picture inside the recorded movie.

#include "capture/TRSelectionHotkeys.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "recorder/TRRecordingModule.h"
#include "recorder/VRIWindow.h"
#include "recorder/webcam/TRModuleCameras.h"
#include "recorder/webcam/VRIWebcamOverlay.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"
#include "support/MovieProbe.h"
#include "support/PulseSoundServer.h"
#include "upload/TRProgressTracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavrilen::test;

namespace {
class OverlayHotkeys final : public TRSelectionHotkeys {
public:
    bool turnOnHotkey(const TRHotkey&) override { return true; }
    void turnOffHotkey(const TRHotkey&) override { }
};

class OverlayAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

void sendMouse(QWidget* window, QEvent::Type type, const QPoint& global)
{
    QMouseEvent event(type, QPointF(window->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

class WebcamOverlayTest : public ::testing::Test {
protected:
    WebcamOverlayTest()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.conf")))
    {
        QFile list(m_folder.filePath(QStringLiteral("cameras.json")));
        list.open(QIODevice::WriteOnly);
        list.write(R"([{"id": "green-camera", "name": "Green camera",
                        "lavfi": "color=c=0x00ff00:size=640x360:rate=25"}])");
        list.close();
        m_cameras = std::make_unique<TRModuleCameras>([] { return TRRecordingModule::codec(); }, list.fileName());
        m_devices.sources = {TRCaptureDevice{PulseSoundServer::microphone, QStringLiteral("Test microphone")}};
        m_devices.cameras = m_cameras->connectedCameras();
        auto video = TRSettingsManager::instance().video();
        video->setAudioInput1(PulseSoundServer::microphone);
        video->setAudioInput2(std::nullopt);
        video->setFramerate(15);
        video->setWebCam(QStringLiteral("green-camera"));
        m_window = std::make_unique<VRIWindow>(VRIWindow::Environment{
            m_scheduler, m_defaults, TRSettingsManager::instance(), TRFilenameTemplate::instance(),
            TRLogManager::instance(), m_alerts, m_tracker, m_notifications, m_hotkeys,
            [] { return qreal(QGuiApplication::primaryScreen()->geometry().height()); },
            [this](const QString& path) { m_movie = path; }, [](const QString&) {}, m_devices, *m_cameras, {}});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        m_window->setGeometry(screen.x() + 100, screen.y() + 80, 812, 612);
    }
    ~WebcamOverlayTest() override
    {
        m_window->hideRecordWindow();
        TRSettingsManager::instance().video()->setWebCam(std::nullopt);
    }

    VRIWebcamView& view() { return m_window->webcamOverlay().view(); }

    QTemporaryDir m_folder;
    TRSystemScheduler m_scheduler;
    TRUserDefaults m_defaults;
    OverlayAlerts m_alerts;
    TRNotificationCenter m_notifications;
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    OverlayHotkeys m_hotkeys;
    FakeCaptureDevices m_devices;
    std::unique_ptr<TRModuleCameras> m_cameras;
    QString m_movie;
    std::unique_ptr<VRIWindow> m_window;
};
} // namespace

TEST_F(WebcamOverlayTest, ASixteenByNineCameraGivesThreeHundredBy174AtTheFramesBottomRight)
{
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }, 5000)) << m_alerts.shown.join(u'\n').toStdString();
    const QRect frame = m_window->geometry();
    EXPECT_EQ(view().geometry(), QRect(frame.right() + 1 - 310, frame.bottom() + 1 - 10 - 174, 300, 174));
    EXPECT_FALSE(view().isRecordingMode());
    // The overlay follows the frame when it moves.
    m_window->move(frame.topLeft() + QPoint(40, 30));
    EXPECT_EQ(view().geometry().topLeft(), QPoint(frame.right() + 1 - 310 + 40, frame.bottom() + 1 - 184 + 30));
    // Dragged far to the left, it stops 7 from the frame's left edge.
    const QPoint inside = view().geometry().center();
    sendMouse(&view(), QEvent::MouseButtonPress, inside);
    sendMouse(&view(), QEvent::MouseMove, inside - QPoint(2000, 0));
    sendMouse(&view(), QEvent::MouseButtonRelease, inside - QPoint(2000, 0));
    EXPECT_EQ(view().geometry().left(), m_window->geometry().left() + 7);
    EXPECT_EQ(view().size(), QSize(300, 174));
}

TEST_F(WebcamOverlayTest, TheOverlayFollowsTheSettingAndStaysHiddenForAMissingCamera)
{
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }, 5000));
    m_window->findChild<QAbstractButton*>(QStringLiteral("settingsButton"))->click();
    // Below its button the panel is a borderless bubble, cut to its outline, pointing up at it.
    VRISettingsView& panel = m_window->settingsView();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(panel.mask().contains(QPoint(2, 2)));
    EXPECT_TRUE(panel.mask().contains(QPoint(panel.width() / 2, 3)));
    auto* popup = panel.findChild<QComboBox*>(QStringLiteral("webcamPopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(popup->itemText(1), QStringLiteral("Green camera"));
    emit popup->activated(0);
    EXPECT_FALSE(view().isVisible());
    emit popup->activated(1);
    EXPECT_TRUE(view().isVisible());
    m_window->hideRecordWindow();
    EXPECT_FALSE(view().isVisible());

    // A stored camera that is not connected when the frame first shows: no overlay.
    TRSettingsManager::instance().video()->setWebCam(QStringLiteral("unplugged"));
    VRIWindow fresh(VRIWindow::Environment{m_scheduler, m_defaults, TRSettingsManager::instance(),
                                           TRFilenameTemplate::instance(), TRLogManager::instance(), m_alerts,
                                           m_tracker, m_notifications, m_hotkeys, [] { return qreal(900); },
                                           [](const QString&) {}, [](const QString&) {}, m_devices, *m_cameras, {}});
    fresh.showRecordWindow();
    runEventsFor(1200);
    EXPECT_FALSE(fresh.webcamOverlay().view().isVisible());
    fresh.hideRecordWindow();
}

TEST_F(WebcamOverlayTest, InFullScreenModeTheOverlayStaysOnTheDisplayAndMovesWithinIt)
{
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }, 5000));
    const QRect before = view().geometry();
    m_window->fullScreenAction();
    ASSERT_TRUE(m_window->isFullScreen());
    ASSERT_TRUE(waitUntil([&] { return !m_window->isVisible(); }, 5000));
    EXPECT_TRUE(view().isVisible()) << "the overlay is handed over, not hidden";
    EXPECT_EQ(view().size(), before.size());
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(display.contains(view().geometry()));
    // Dragged past the display's top-left corner, it stops 6 inside.
    const QPoint inside = view().geometry().center();
    sendMouse(&view(), QEvent::MouseButtonPress, inside);
    sendMouse(&view(), QEvent::MouseMove, inside - QPoint(5000, 5000));
    sendMouse(&view(), QEvent::MouseButtonRelease, inside - QPoint(5000, 5000));
    EXPECT_EQ(view().geometry().topLeft(), display.topLeft() + QPoint(6, 6));
    // Back in window mode the overlay comes into the frame, which it keeps within 7.
    const QRect frame = m_window->geometry();
    m_window->fullScreenAction();
    ASSERT_TRUE(waitUntil([&] { return m_window->isVisible() && m_window->geometry() == frame; }, 5000));
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(view().geometry().topLeft(), m_window->geometry().topLeft() + QPoint(7, 7));
}

TEST_F(WebcamOverlayTest, TheFrameGrowsOverItsDisplayAndShrinksBackToItsPlace)
{
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }, 5000));
    const QRect start = m_window->geometry();
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    // The frame sizes seen on the way, until the display's border took over.
    const auto sizesUntil = [&](const std::function<bool()>& done) {
        std::vector<QSize> seen;
        for (int i = 0; i < 300 && !done(); ++i) {
            if (m_window->isVisible() && (seen.empty() || seen.back() != m_window->size()))
                seen.push_back(m_window->size());
            runEventsFor(5);
        }
        return seen;
    };
    m_window->fullScreenAction();
    const std::vector<QSize> growing = sizesUntil([&] { return !m_window->isVisible(); });
    ASSERT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->fullScreenWindow()->isVisible());
    const bool between = std::any_of(growing.begin(), growing.end(), [&](const QSize& size) {
        return size.width() > start.width() && size.width() < display.width();
    });
    EXPECT_TRUE(between) << "the frame grows, it does not jump";
    EXPECT_EQ(growing.back(), display.size());

    m_window->fullScreenAction();
    EXPECT_FALSE(m_window->fullScreenWindow()->isVisible());
    EXPECT_TRUE(m_window->isVisible());
    sizesUntil([&] { return m_window->geometry() == start; });
    EXPECT_EQ(m_window->geometry(), start);
    EXPECT_TRUE(view().isVisible());
    EXPECT_TRUE(m_window->geometry().contains(view().geometry()));
}

TEST_F(WebcamOverlayTest, TheCamerasPictureIsInTheRecordingWithoutItsHandles)
{
    PulseSoundServer sound;
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }, 5000));
    const QRect frame = m_window->geometry();
    const QRect overlay = view().geometry();
    m_window->startRecord();
    ASSERT_TRUE(
        waitUntil([&] { return m_window->lifecycle().state() == TRRecordingLifecycle::State::Recording; }, 20000))
        << m_alerts.shown.join(u'\n').toStdString();
    EXPECT_TRUE(view().isRecordingMode());
    EXPECT_TRUE(view().isVisible());
    runEventsFor(6000);
    m_window->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !m_movie.isEmpty(); }, 30000)) << m_alerts.shown.join(u'\n').toStdString();
    EXPECT_FALSE(view().isRecordingMode());

    const QString still = m_folder.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(runFfmpeg({"-ss", "3", "-i", m_movie, "-frames:v", "1", still}));
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The recorded area starts inside the frame's 6-pixel border.
    const auto inMovie = [&](const QPoint& global) {
        const QPoint local = global - frame.topLeft() - QPoint(6, 6);
        return picture.pixelColor(qRound(local.x() * ratio), qRound(local.y() * ratio));
    };
    const QColor middle = inMovie(overlay.center());
    EXPECT_GT(middle.green(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.red(), 60);
    EXPECT_LT(middle.blue(), 60);
    // The picture reaches 6 from the overlay's edges; the handles' corners are not recorded.
    const QColor corner = inMovie(overlay.topLeft() + QPoint(7, 7));
    EXPECT_GT(corner.green(), 200) << corner.name().toStdString();
    const QColor outside = inMovie(overlay.topLeft() - QPoint(20, 20));
    EXPECT_LT(outside.green(), 200) << outside.name().toStdString();
    QFile::remove(m_movie);
}
