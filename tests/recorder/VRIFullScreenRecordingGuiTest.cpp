// Full-screen recording and the recorder's settings panel on the test desktop: the movie holds
// the whole display while the display's border window stays out of it; the panel lists the
// devices and refuses one that vanished.

#include "capture/TRSelectionHotkeys.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "recorder/VRIWindow.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"
#include "support/MovieProbe.h"
#include "support/PointerDrag.h"
#include "support/PulseSoundServer.h"
#include "upload/TRProgressTracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavrilen::test;

namespace {
class NoHotkeys final : public TRSelectionHotkeys {
public:
    bool turnOnHotkey(const TRHotkey&) override { return true; }
    void turnOffHotkey(const TRHotkey&) override { }
};

class ShownAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

VRIDrawingWindow* drawingWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<VRIDrawingWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Strongly red pixels inside the rectangle of each picture of the movie, two pictures a second.
std::vector<int> redPixelsPerHalfSecond(const QString& movie, const QString& folder, const QRect& inside)
{
    if (!runFfmpeg({"-y", "-i", movie, "-vf", "fps=2", folder + "/picture%03d.png"}))
        return {};
    std::vector<int> counts;
    const QStringList pictures = QDir(folder).entryList({"picture*.png"}, QDir::Files, QDir::Name);
    for (const QString& name : pictures) {
        const QImage picture(folder + "/" + name);
        int red = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                red += colour.red() > 180 && colour.green() < 60 && colour.blue() < 60 ? 1 : 0;
            }
        counts.push_back(red);
    }
    return counts;
}

class FullScreenRecordingTest : public ::testing::Test {
protected:
    FullScreenRecordingTest()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.conf")))
    {
        m_devices.sources = {TRCaptureDevice{PulseSoundServer::microphone, QStringLiteral("Test microphone")},
                             TRCaptureDevice{PulseSoundServer::systemSound, QStringLiteral("System sound")}};
        auto video = TRSettingsManager::instance().video();
        video->setAudioInput1(PulseSoundServer::microphone);
        video->setAudioInput2(std::nullopt);
        video->setFramerate(15);
        m_window = std::make_unique<VRIWindow>(VRIWindow::Environment{
            m_scheduler, m_defaults, TRSettingsManager::instance(), TRFilenameTemplate::instance(),
            TRLogManager::instance(), m_alerts, m_tracker, m_notifications, m_hotkeys,
            [] { return qreal(QGuiApplication::primaryScreen()->geometry().height()); },
            [this](const QString& path) { m_movie = path; }, [](const QString&) {}, m_devices, m_devices, {}});
    }
    ~FullScreenRecordingTest() override { m_window->hideRecordWindow(); }

    QTemporaryDir m_folder;
    PulseSoundServer m_sound;
    TRSystemScheduler m_scheduler;
    TRUserDefaults m_defaults;
    ShownAlerts m_alerts;
    TRNotificationCenter m_notifications;
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    NoHotkeys m_hotkeys;
    FakeCaptureDevices m_devices;
    QString m_movie;
    std::unique_ptr<VRIWindow> m_window;
};
} // namespace

TEST_F(FullScreenRecordingTest, RecordsTheWholeDisplayWithTheBorderWindowOutsideThePicture)
{
    ASSERT_TRUE(m_sound.running()) << m_sound.failure().toStdString();
    m_window->showRecordWindow();
    ASSERT_TRUE(waitUntil([&] { return m_window->isVisible(); }));
    m_window->findChild<QAbstractButton*>(QStringLiteral("fullScreenButton"))->click();
    ASSERT_TRUE(m_window->isFullScreen());
    VRIFullScreenWindow* border = m_window->fullScreenWindow();
    ASSERT_NE(border, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(waitUntil([&] { return border->isVisible() && !m_window->isVisible(); }));
    EXPECT_EQ(border->geometry(), screen);
    EXPECT_EQ(border->borderColor(), QColor(Qt::red));

    m_window->startRecord();
    ASSERT_TRUE(
        waitUntil([&] { return m_window->lifecycle().state() == TRRecordingLifecycle::State::Recording; }, 20000));
    EXPECT_FALSE(border->isVisible()) << "a clear border is no window over the picture";
    // A press released without a drag draws nothing; a drag draws an arrow for 3 seconds. In
    // full-screen mode the whole display takes the pointer, as the user clicks and drags.
    const QPoint centre = screen.center();
    m_window->startDrawPrim(VRIDrawPrim::Arrow);
    VRIDrawingWindow* drawing = drawingWindow();
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(centre.x()),
                                            QString::number(centre.y()), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return drawingWindow() == nullptr; }));
    EXPECT_EQ(m_window->shapesOnScreen(), 0);
    m_window->startDrawPrim(VRIDrawPrim::Arrow);
    drawing = drawingWindow();
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(dragWithPointer({centre - QPoint(150, 80), centre, centre + QPoint(150, 80)}, 0.1));
    ASSERT_TRUE(waitUntil([&] { return m_window->shapesOnScreen() == 1; }));
    EXPECT_TRUE(drawing->isVisible());
    ASSERT_TRUE(waitUntil([&] { return m_window->shapesOnScreen() == 0; }, 5000));
    m_window->togglePause();
    EXPECT_EQ(border->borderColor(), QColor(Qt::blue));
    EXPECT_TRUE(border->isVisible());
    m_window->togglePause();
    EXPECT_FALSE(border->isVisible());
    // A stop in the first five seconds is ignored.
    runEventsFor(3000);
    m_window->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !m_movie.isEmpty(); }, 30000)) << m_alerts.shown.join(u'\n').toStdString();

    const auto movie = MovieProbe::of(m_movie);
    ASSERT_TRUE(movie.has_value());
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(movie->width, qRound(screen.width() * ratio) & ~1);
    EXPECT_EQ(movie->height, qRound(screen.height() * ratio) & ~1);
    const QString still = m_folder.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(runFfmpeg({"-ss", "3", "-i", m_movie, "-frames:v", "1", still}));
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());
    int coloured = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y : {0, 1, 2}) {
            const QColor colour = picture.pixelColor(x, y);
            coloured += (colour.red() > 150 || colour.blue() > 150) && colour.green() < 80 ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);
    // The arrow is in the pictures of its 3 seconds and gone after them.
    const QRect around(QPoint(qRound((centre.x() - 160) * ratio), qRound((centre.y() - 90) * ratio)),
                       QPoint(qRound((centre.x() + 160) * ratio), qRound((centre.y() + 90) * ratio)));
    // The arrow is in the pictures of about 3 seconds, not before it was drawn and not at the end.
    const std::vector<int> red = redPixelsPerHalfSecond(m_movie, m_folder.path(), around);
    ASSERT_GT(red.size(), 8u);
    const auto withArrow = std::count_if(red.begin(), red.end(), [](int count) { return count > 300; });
    const auto first = std::find_if(red.begin(), red.end(), [](int count) { return count > 300; });
    const auto last = std::find_if(red.rbegin(), red.rend(), [](int count) { return count > 300; });
    EXPECT_GE(withArrow, 5) << "pictures with the arrow, two a second";
    EXPECT_LE(withArrow, 8);
    ASSERT_NE(first, red.end());
    EXPECT_EQ(last.base() - first, withArrow) << "one unbroken stretch";
    EXPECT_EQ(red.front(), 0);
    EXPECT_EQ(red.back(), 0);
    QFile::remove(m_movie);
}

TEST_F(FullScreenRecordingTest, TheSettingsPanelListsTheDevicesAndRefusesOneThatVanished)
{
    m_window->showRecordWindow();
    m_window->findChild<QAbstractButton*>(QStringLiteral("settingsButton"))->click();
    VRISettingsView& panel = m_window->settingsView();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    auto* input2 = panel.findChild<QComboBox*>(QStringLiteral("audioInput2Popup"));
    ASSERT_NE(input2, nullptr);
    ASSERT_EQ(input2->count(), 3);
    EXPECT_EQ(input2->itemText(2), QStringLiteral("System sound"));
    EXPECT_EQ(panel.findChild<QComboBox*>(QStringLiteral("audioInput1Popup"))->currentIndex(), 1);

    m_devices.sources.pop_back(); // the system sound's output went away while the panel was open
    input2->setCurrentIndex(2);
    emit input2->activated(2);

    ASSERT_EQ(m_alerts.shown.size(), 1);
    EXPECT_TRUE(m_alerts.shown[0].contains(QStringLiteral("System sound"))) << m_alerts.shown[0].toStdString();
    EXPECT_EQ(TRSettingsManager::instance().video()->audioInput2(), std::nullopt);
    EXPECT_EQ(input2->count(), 2) << "the panel lists afresh";
}

TEST_F(FullScreenRecordingTest, InFullScreenTheSettingsPanelStandsWhereTheUserLastLeftIt)
{
    const qreal height = QGuiApplication::primaryScreen()->geometry().height();
    TRSettingsManager::instance().video()->setFullscreenSettingsWindowRect(QRectF(300, height - 200 - 300, 220, 300));
    m_window->showRecordWindow();
    m_window->fullScreenAction();
    emit m_window->statusItem().settingsRequested();
    VRISettingsView& panel = m_window->settingsView();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return panel.frameGeometry().topLeft() == QPoint(300, 200); }))
        << panel.frameGeometry().x() << "," << panel.frameGeometry().y();

    panel.move(420, 260);
    ASSERT_TRUE(waitUntil([&] {
        const QRectF stored = TRSettingsManager::instance().video()->fullscreenSettingsWindowRect();
        return qRound(stored.x()) == 420 && qRound(height - stored.y() - stored.height()) == 260;
    })) << "the moved panel's place is kept";
    emit m_window->statusItem().settingsRequested();
    EXPECT_FALSE(panel.isVisible());
}
