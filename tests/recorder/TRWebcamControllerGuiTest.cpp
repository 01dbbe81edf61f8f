// The webcam's photo and clip window on the test desktop, with FFmpeg's generated pictures as
// the camera: the countdown's photo reaches the after-capture road, clips are H.264 without
// sound stamped from zero in 25ths of a second, their files never clash, and closing the
// window while a clip records completes the clip and hands it over.

#include "foundation/TRLogManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "recorder/webcam/TRAnimatedTimeClock.h"
#include "recorder/webcam/TRModuleCameras.h"
#include "recorder/webcam/TRRecordTimer.h"
#include "recorder/webcam/TRWebcamButton.h"
#include "recorder/webcam/TRWebcamController.h"
#include "recorder/webcam/TRWebcamOptions.h"
#include "recorder/webcam/TRWebcamPreview.h"
#include "recorder/webcam/TRWebcamUIWindow.h"
#include "recorder/webcam/webcamMain.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"
#include "support/ManualScheduler.h"
#include "support/MovieProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavrilen::test;

namespace {
// The time of every picture of a clip, in seconds, as ffprobe reads it.
std::vector<double> clipPictureTimes(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v", "-show_entries", "frame=pts_time", "-of", "csv=p=0", movie});
    probe.waitForFinished(30000);
    std::vector<double> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().toDouble());
    return times;
}

// A click as the user makes it: pressed and released over the button.
void clickButton(TRWebcamButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->name().toStdString();
    const QPointF inside(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, inside, button->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, button->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    // The action runs on the next turn of the event loop.
    runEventsFor(20);
}

class WebcamControllerTest : public ::testing::Test {
protected:
    WebcamControllerTest()
    {
        QFile list(m_folder.filePath(QStringLiteral("cameras.json")));
        list.open(QIODevice::WriteOnly);
        list.write(R"([{"id": "red-camera", "name": "Red camera", "lavfi": "color=c=red:size=640x360:rate=25"},
                       {"id": "blue-camera", "name": "Blue camera", "lavfi": "color=c=blue:size=320x240:rate=30"}])");
        list.close();
        m_cameras = std::make_unique<TRModuleCameras>([] { return TRRecordingModule::codec(); }, list.fileName());
        m_devices.sources = {TRCaptureDevice{"mic", "Desk microphone"}, TRCaptureDevice{"loop", "Soundflower (2ch)"},
                             TRCaptureDevice{"out.monitor", "System sound"}};
        m_controller = std::make_unique<TRWebcamController>(TRWebcamController::Environment{
            m_scheduler, TRLogManager::instance(), m_titles, *m_cameras, m_devices, [this] { return m_movies; },
            [this](const std::shared_ptr<TRImage>& image) { m_dispatched.push_back(image); },
            [this](const QString& path) { m_opened << path; },
            [](const QString& path, const QSize& size, int framesPerSecond, TRError* error) {
                TRRecordingCodec* codec = TRRecordingModule::codec(error);
                return codec ? codec->writeClip(path, size, framesPerSecond, error) : nullptr;
            },
            [this](const QString& text) { m_told << text; }});
    }

    TRWebcamUIWindow& controls() { return *m_controller->controls(); }
    TRWebcamButton* button(const char* name) { return controls().button(QString::fromLatin1(name)); }
    void openWithPicture()
    {
        m_controller->showWebcam();
        ASSERT_TRUE(m_controller->isVisible());
        ASSERT_TRUE(waitUntil([&] { return m_controller->mainWindow()->preview().hasPicture(); }, 5000))
            << m_told.join(u'\n').toStdString();
    }
    // One tick of the countdown.
    void tick() { m_scheduler.advance(41ms); }
    QString recordClip()
    {
        clickButton(button("video"));
        EXPECT_TRUE(m_controller->isRecording());
        runEventsFor(1200);
        clickButton(button("stopRecord"));
        EXPECT_FALSE(m_controller->isRecording());
        EXPECT_TRUE(waitUntil([&] { return !m_opened.isEmpty(); }, 10000)) << m_told.join(u'\n').toStdString();
        return m_opened.isEmpty() ? QString() : m_opened.takeFirst();
    }

    QTemporaryDir m_folder;
    QString m_movies = m_folder.filePath(QStringLiteral("Movies"));
    ManualScheduler m_scheduler;
    TRFilenameTemplate m_titles{[] { return QStringLiteral("webcam clip"); }, m_scheduler, TRLogManager::instance()};
    FakeCaptureDevices m_devices;
    std::unique_ptr<TRModuleCameras> m_cameras;
    std::vector<std::shared_ptr<TRImage>> m_dispatched;
    QStringList m_opened;
    QStringList m_told;
    std::unique_ptr<TRWebcamController> m_controller;
};
} // namespace

TEST_F(WebcamControllerTest, ThePhotoIsTakenOnTheCountdownsLastTickAndAcceptedIntoTheAfterCaptureRoad)
{
    openWithPicture();
    EXPECT_EQ(m_controller->mainWindow()->windowTitle(), QStringLiteral("Webcamera"));
    clickButton(button("snap"));
    EXPECT_TRUE(button("cancel")->isVisible());
    EXPECT_FALSE(button("snap")->isVisible());
    for (int i = 0; i < 71; ++i)
        tick();
    EXPECT_EQ(m_controller->currentImage(), nullptr) << "71 ticks are not yet three seconds";
    EXPECT_EQ(controls().clock().timingFull(), 1u);
    EXPECT_EQ(controls().clock().timingDegrees(), 5u);
    tick();
    ASSERT_NE(m_controller->currentImage(), nullptr);
    const auto photo = m_controller->currentImage();
    EXPECT_TRUE(button("accept")->isVisible());
    EXPECT_TRUE(button("resnap")->isVisible());
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ(m_controller->currentImage(), photo) << "one photo per countdown";
    EXPECT_TRUE(m_dispatched.empty()) << "only an accepted photo goes on";

    clickButton(button("accept"));
    ASSERT_EQ(m_dispatched.size(), 1u);
    const TRImage& image = *m_dispatched.front();
    EXPECT_EQ(image.source(), QStringLiteral("OS X Selfie"));
    EXPECT_EQ(image.title(), m_titles.withItemName(QStringLiteral("selfie"), QStringLiteral("video")));
    const QImage pixels = TRImage::cheatCrop(image);
    ASSERT_FALSE(pixels.isNull());
    const QColor middle = pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_FALSE(m_controller->isVisible()) << "accepting closes the webcam";
}

TEST_F(WebcamControllerTest, SnapDuringTheCountdownCancelsItAndResnapGoesBackToTheLivePicture)
{
    openWithPicture();
    clickButton(button("snap"));
    for (int i = 0; i < 10; ++i)
        tick();
    // "cancel" lies where "snap" was: the second click there ends the countdown.
    clickButton(button("cancel"));
    EXPECT_TRUE(button("snap")->isVisible());
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ(m_controller->currentImage(), nullptr);
    EXPECT_FALSE(controls().clock().isVisible());

    clickButton(button("snap"));
    for (int i = 0; i < 72; ++i)
        tick();
    ASSERT_NE(m_controller->currentImage(), nullptr);
    EXPECT_TRUE(m_controller->mainWindow()->preview().showsPhoto());
    clickButton(button("resnap"));
    EXPECT_EQ(m_controller->currentImage(), nullptr);
    EXPECT_FALSE(m_controller->mainWindow()->preview().showsPhoto());
    EXPECT_TRUE(button("video")->isVisible());
    EXPECT_TRUE(m_dispatched.empty());
}

TEST_F(WebcamControllerTest, ClipsAreH264WithoutSoundFromTimeZeroInTwentyFifthsAndEachInAFileOfItsOwn)
{
    QDir().mkpath(m_movies);
    // A file of the template's name is there already.
    QFile taken(m_movies + QStringLiteral("/webcam clip.mp4"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();

    QStringList clips;
    for (int round = 0; round < 2; ++round) {
        openWithPicture();
        clips << recordClip();
        EXPECT_FALSE(m_controller->isVisible()) << "a finished clip closes the webcam";
    }
    EXPECT_EQ(clips, QStringList({m_movies + QStringLiteral("/webcam clip_0.mp4"),
                                  m_movies + QStringLiteral("/webcam clip_1.mp4")}));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("someone else's"));
    for (const QString& clip : clips) {
        const auto probe = MovieProbe::of(clip);
        ASSERT_TRUE(probe.has_value()) << clip.toStdString();
        EXPECT_EQ(probe->videoCodec, QStringLiteral("h264"));
        EXPECT_TRUE(probe->audioCodecs.isEmpty());
        EXPECT_EQ(QSize(probe->width, probe->height), QSize(640, 360));
        const std::vector<double> times = clipPictureTimes(clip);
        ASSERT_GE(times.size(), 10u) << clip.toStdString();
        for (std::size_t i = 0; i < times.size(); ++i)
            ASSERT_NEAR(times[i], double(i) / 25, 1e-6) << clip.toStdString() << " picture " << i;
    }
}

TEST_F(WebcamControllerTest, ClosingTheWindowWhileRecordingCompletesTheClipAndHandsItOver)
{
    openWithPicture();
    clickButton(button("video"));
    EXPECT_TRUE(controls().recordTimer().isVisible());
    runEventsFor(1000);
    m_controller->mainWindow()->close();
    EXPECT_FALSE(m_controller->isRecording());
    ASSERT_TRUE(waitUntil([&] { return !m_opened.isEmpty(); }, 10000)) << m_told.join(u'\n').toStdString();
    const auto probe = MovieProbe::of(m_opened.front());
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->videoCodec, QStringLiteral("h264"));
    EXPECT_GT(probe->videoFrames, 5);
    // The next opening starts afresh with a new window and camera.
    openWithPicture();
    EXPECT_TRUE(button("snap")->isVisible());
}

TEST_F(WebcamControllerTest, ThePanelListsCamerasAndMicrophonesAndAChosenCameraIsUsed)
{
    openWithPicture();
    clickButton(button("settings"));
    TRWebcamOptions& panel = controls().settingsView();
    EXPECT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.webcamBox().count(), 2);
    EXPECT_EQ(panel.webcamBox().itemText(1), QStringLiteral("Blue camera"));
    // Neither the loop-back device nor the system sound is a microphone.
    ASSERT_EQ(panel.micBox().count(), 1);
    EXPECT_EQ(panel.micBox().itemText(0), QStringLiteral("Desk microphone"));
    m_scheduler.advance(1000ms);
    panel.webcamBox().setCurrentIndex(1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage picture = m_controller->mainWindow()->preview().livePicture();
            return picture.size() == QSize(320, 240) && QColor(picture.pixel(5, 5)).blue() > 200;
        },
        5000));
}

TEST(WebcamRecordTimerTest, TheTimeReadsHoursMinutesAndSecondsWithTheHoursWrappingAtSixty)
{
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{0, "00:00:00"}, {65, "00:01:05"}, {3599, "00:59:59"}, {3600 * 61 + 1, "01:00:01"}};
    for (const Case& c : cases)
        EXPECT_EQ(TRRecordTimer::timeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}
