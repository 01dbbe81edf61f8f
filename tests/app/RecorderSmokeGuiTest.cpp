// The shipped program records the screen: "Record Video" shows the recording frame, the
// "Record/Pause" and "Stop" hot keys' commands start and finish the recording, and the movie
// lands in the movie folder with its system sound raised and mixed with the microphone.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/ProgramFixture.h"
#include "support/PulseSoundServer.h"
#include "support/TestTrayHost.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>

namespace {

using tavrilen::test::MovieProbe;
using tavrilen::test::PulseSoundServer;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class RecorderSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    PulseSoundServer sound;
};

TEST_F(RecorderSmokeTest, RecordVideoRecordsTheFramedAreaWithBothSoundSourcesIntoTheMovieFolder)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone},
                                                                      {"Audio Input 2", PulseSoundServer::systemSound},
                                                                      {"Framerate", 30}}}}));
    startInTray();
    EXPECT_TRUE(menuEntry("Record Video").enabled);

    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    ASSERT_TRUE(program.waitForWindow("Record").has_value()) << "no recording frame";
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    // The movie's file is made when the recording starts, which may take a while on a busy machine.
    const QString movies = TRFolders::movieDir();
    const QStringList written = TavrilenProgram::waitForFiles(movies, "*.mp4", 1, 20000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    // A stop in the first five seconds is ignored, as the frame's start guard wants.
    tavrilen::test::runEventsFor(6000);
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    // The post-processing leaves one sound track: the system sound mixed with the microphone.
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil(
        [&] {
            movie = MovieProbe::of(written[0]);
            return movie && movie->audioCodecs.size() == 1;
        },
        30000))
        << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(movie->frameRate, QStringLiteral("30/1"));
    EXPECT_EQ(movie->width % 2, 0);
    EXPECT_EQ(movie->height % 2, 0);
    EXPECT_GT(movie->width, 300);
    EXPECT_GT(movie->duration, 4.0);
    EXPECT_LT(movie->duration, 9.0);
    EXPECT_TRUE(QFileInfo(written[0]).fileName().endsWith(".mp4"));
    // The frame's border (red while recording) lies outside what is recorded: no edge of a
    // picture from the middle of the movie is red.
    const QString still = home + "/still.png";
    ASSERT_TRUE(tavrilen::test::runFfmpeg({"-ss", "3", "-i", written[0], "-frames:v", "1", still}));
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());
    int red = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y : {0, 1, picture.height() - 2, picture.height() - 1}) {
            const QColor colour = picture.pixelColor(x, y);
            red += colour.red() > 150 && colour.green() < 80 && colour.blue() < 80 ? 1 : 0;
        }
    EXPECT_EQ(red, 0);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderSmokeTest, TheRecordersFullScreenModeRecordsAllOfTheDisplay)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}}}));
    startInTray();
    const int seen = int(tray.registrations().size());
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    // The recorder's own tray item comes with its frame.
    const auto recorderItem = tray.waitForItem(20000, seen);
    ASSERT_FALSE(recorderItem.service.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(tavrilen::test::TestTrayHost::clickMenuItem(recorderItem.service, "Full Screen Mode"));
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    tavrilen::test::runEventsFor(6000);
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil(
        [&] {
            movie = MovieProbe::of(written[0]);
            return movie && movie->duration > 4.0;
        },
        30000));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(movie->width, screen.width() & ~1);
    EXPECT_EQ(movie->height, screen.height() & ~1);
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
