// The shipped program's webcam, with FFmpeg's generated pictures as the camera (the camera list
// file that TAVRILEN_TEST_CAMERAS names): "--action Webcam" opens the webcam window, whose photo
// follows the after-capture road and whose clip lands in the movie folder; the recorder shows
// the chosen camera over the recorded area and the movie holds its picture.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/ProgramFixture.h"
#include "support/PulseSoundServer.h"
#include "support/TestTrayHost.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>

namespace {

using tavrilen::test::MovieProbe;
using tavrilen::test::PulseSoundServer;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class WebcamSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        const QString list = home + QStringLiteral("/cameras.json");
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"id": "green-camera", "name": "Green camera",
                        "lavfi": "color=c=0x00ff00:size=640x360:rate=25"}])");
        file.close();
        environment = {"TAVRILEN_TEST_CAMERAS=" + list};
    }

    // A click of the real pointer, as the user makes it.
    static bool click(const QPoint& at)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
               == 0;
    }

    QStringList environment;
    PulseSoundServer sound;
};

TEST_F(WebcamSmokeTest, ThePhotoOfTheWebcamWindowIsSavedAndCopiedAsTheSettingsSay)
{
    program.setExtraEnvironment(environment);
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Webcam"}), 0);
    const auto window = program.waitForWindow("Webcamera");
    ASSERT_TRUE(window.has_value()) << "no webcam window";
    tavrilen::test::runEventsFor(1000);
    // "snap" at the bottom-right corner; three seconds later "accept" stands in its place.
    const QPoint snap(window->geometry.right() - 38, window->geometry.bottom() - 32);
    ASSERT_TRUE(click(snap));
    tavrilen::test::runEventsFor(4000);
    ASSERT_TRUE(click(snap));
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*", 1);
    ASSERT_EQ(saved.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    const QImage photo(saved[0]);
    EXPECT_EQ(photo.size(), QSize(640, 360));
    EXPECT_GT(photo.pixelColor(320, 180).green(), 200);
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), QSize(640, 360));
    EXPECT_TRUE(waitUntil([] { return TavrilenProgram::logNames("activity.log").contains("Making selfie"); }, 5000))
        << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return !program.waitForWindow("Webcamera", 200).has_value(); }, 5000))
        << "accepting closes the webcam window";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(WebcamSmokeTest, AClipOfTheWebcamWindowLandsInTheMovieFolder)
{
    program.setExtraEnvironment(environment);
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Webcam"}), 0);
    const auto window = program.waitForWindow("Webcamera");
    ASSERT_TRUE(window.has_value()) << "no webcam window";
    tavrilen::test::runEventsFor(1000);
    // "video" left of "snap"; "stopRecord" takes the place of "snap".
    ASSERT_TRUE(click(QPoint(window->geometry.right() - 107, window->geometry.bottom() - 32)));
    tavrilen::test::runEventsFor(2000);
    ASSERT_TRUE(click(QPoint(window->geometry.right() - 38, window->geometry.bottom() - 32)));
    const QStringList clips = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(clips.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    std::optional<MovieProbe> clip;
    ASSERT_TRUE(waitUntil([&] { return (clip = MovieProbe::of(clips[0])).has_value(); }, 10000));
    EXPECT_EQ(clip->videoCodec, QStringLiteral("h264"));
    EXPECT_TRUE(clip->audioCodecs.isEmpty());
    EXPECT_EQ(QSize(clip->width, clip->height), QSize(640, 360));
    EXPECT_GT(clip->duration, 1.0);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(WebcamSmokeTest, TheRecordersWebcamOverlayIsInTheMovie)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment(environment + QStringList{"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone},
                                                                      {"WebCam", "green-camera"},
                                                                      {"Framerate", 15}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    ASSERT_TRUE(program.waitForWindow("Record").has_value()) << "no recording frame";
    const auto overlay = program.waitForWindow("Webcam");
    ASSERT_TRUE(overlay.has_value()) << "no webcam overlay";
    EXPECT_EQ(overlay->geometry.size(), QSize(300, 174));
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    tavrilen::test::runEventsFor(6000);
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    ASSERT_TRUE(waitUntil([&] { return MovieProbe::of(written[0]).has_value(); }, 30000));
    const QString still = home + "/still.png";
    ASSERT_TRUE(tavrilen::test::runFfmpeg({"-ss", "3", "-i", written[0], "-frames:v", "1", still}));
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());
    // The overlay's picture (288 × 162) is green in the recorded frames.
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            green += colour.green() > 200 && colour.red() < 60 && colour.blue() < 60 ? 1 : 0;
        }
    EXPECT_GT(green, 288 * 162 * 9 / 10);
    EXPECT_LT(green, 288 * 162 * 11 / 10);
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
