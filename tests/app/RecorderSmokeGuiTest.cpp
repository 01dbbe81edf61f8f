// The shipped program records the screen: "Record Video" shows the recording frame, the
// "Record/Pause" and "Stop" hot keys' commands start and finish the recording, and the movie
// lands in the movie folder with its system sound raised and mixed with the microphone.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/ProgramFixture.h"
#include "support/PulseSoundServer.h"
#include "support/TestTrayHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

namespace {

using tavrilen::test::MovieProbe;
using tavrilen::test::PulseSoundServer;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

class RecorderSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    // "Record Video" in the running program; the service of the recorder's own tray item that
    // comes with its frame, empty when none came.
    QString recordVideo()
    {
        const int seen = int(tray.registrations().size());
        if (program.runOnce({"--action", "Record Video"}) != 0) {
            ADD_FAILURE() << "\"Record Video\" was not handed to the running program";
            return {};
        }
        return tray.waitForItem(20000, seen).service;
    }

    PulseSoundServer sound;
};

// The window once the window manager has placed it: shown, and at one place for half a second,
// as it is by the time a user can start a recording.
std::optional<TavrilenProgram::Window> settledWindow(const TavrilenProgram& program, const QString& name)
{
    std::optional<TavrilenProgram::Window> last = program.waitForWindow(name, 20000);
    for (int check = 0; last && check < 20; ++check) {
        tavrilen::test::runEventsFor(500);
        const std::optional<TavrilenProgram::Window> now = program.waitForWindow(name, 1000);
        if (now && now->geometry == last->geometry)
            return now;
        last = now;
    }
    return std::nullopt;
}

TEST_F(RecorderSmokeTest, RecordVideoRecordsTheFramedAreaWithBothSoundSourcesIntoTheMovieFolder)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone},
                                                                      {"Audio Input 2", PulseSoundServer::systemSound},
                                                                      {"Framerate", 30}}}}));
    startInTray();
    EXPECT_TRUE(menuEntry("Record Video").enabled);

    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(settledWindow(program, "Record").has_value()) << "no recording frame, or one that keeps moving";
    QElapsedTimer recording;
    recording.start();
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    // A stop in the first five seconds is ignored, as the frame's start guard wants: the stop
    // comes once the item's counter, which runs from the recording's start, has passed them.
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 6; }, 30000))
        << "counter: " << TestTrayHost::toolTipTitle(item).toStdString()
        << ", errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    const double recordedAtMost = recording.elapsed() / 1000.0;
    const QStringList written = QDir(TRFolders::movieDir()).entryList({"*.mp4"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString path = TRFolders::movieDir() + "/" + written[0];
    // The post-processing leaves one sound track: the system sound mixed with the microphone.
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil(
        [&] {
            movie = MovieProbe::of(path);
            return movie && movie->audioCodecs.size() == 1;
        },
        30000))
        << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(movie->frameRate, QStringLiteral("30/1"));
    EXPECT_EQ(movie->width % 2, 0);
    EXPECT_EQ(movie->height % 2, 0);
    EXPECT_GT(movie->width, 300);
    EXPECT_GT(movie->duration, 5.0);
    // The stop's hand-over returns before the running program has finished the movie.
    EXPECT_LT(movie->duration, recordedAtMost + 1.0);
    // The frame's border (red while recording) lies outside what is recorded: no edge of a
    // picture from the middle of the movie is red.
    const QString still = home + "/still.png";
    ASSERT_TRUE(tavrilen::test::runFfmpeg({"-ss", "3", "-i", path, "-frames:v", "1", still}));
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
    const QString recorderItem = recordVideo();
    ASSERT_FALSE(recorderItem.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(tavrilen::test::TestTrayHost::clickMenuItem(recorderItem, "Full Screen Mode"));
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

// The recorder's tray item and its menu, as a panel reads them over D-Bus.
QList<tavrilen::test::TrayMenuEntry> visibleEntries(const QString& service)
{
    QList<tavrilen::test::TrayMenuEntry> visible;
    for (const auto& entry : tavrilen::test::TestTrayHost::menu(service))
        if (entry.visible && !entry.separator)
            visible << entry;
    return visible;
}

std::optional<tavrilen::test::TrayMenuEntry> entryOf(const QString& service, const QString& label)
{
    for (const auto& entry : visibleEntries(service))
        if (entry.label == label)
            return entry;
    return std::nullopt;
}

// "Record/Pause" on Ctrl+Alt+R and "Stop" on Ctrl+Alt+S (the stored key codes of r and s).
QJsonObject recordingHotkeys()
{
    const qint64 ctrlAlt = 1572864;
    return QJsonObject{
        {"Record/Pause", QJsonObject{{"Code", 15}, {"Mask", ctrlAlt}, {"Characters", "r"}, {"Active", true}}},
        {"Stop", QJsonObject{{"Code", 1}, {"Mask", ctrlAlt}, {"Characters", "s"}, {"Active", true}}}};
}

bool clickAt(const QPoint& point)
{
    return QProcess::execute(
               "xdotool", {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1"})
           == 0;
}

TEST_F(RecorderSmokeTest, TheRecordersTrayItemCountsTheRecordingAndItsMenuShowsTheHotKeys)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}},
         {"Tavrilen Hotkeys", recordingHotkeys()}}));
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    EXPECT_EQ(tavrilen::test::TestTrayHost::toolTipTitle(item), QStringLiteral("00:00"));
    const auto start = entryOf(item, "Start Recording");
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->shortcut, QStringList({"Control", "Alt", "R"}));

    // The hot key itself, pressed as the user does, starts the recording.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+r"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(item, "Finish Recording").has_value(); }, 20000));
    EXPECT_EQ(entryOf(item, "Finish Recording")->shortcut, QStringList({"Control", "Alt", "S"}));
    EXPECT_EQ(entryOf(item, "Pause")->shortcut, QStringList({"Control", "Alt", "R"}));
    EXPECT_FALSE(entryOf(item, "Start Recording").has_value());
    // The counter runs in the item as the seconds pass.
    ASSERT_TRUE(waitUntil([&] { return tavrilen::test::TestTrayHost::counterSeconds(item) >= 3; }, 20000))
        << tavrilen::test::TestTrayHost::toolTipTitle(item).toStdString();
    // Paused, it stands still.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+r"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(item, "Resume").has_value(); }, 10000));
    const QString paused = tavrilen::test::TestTrayHost::toolTipTitle(item);
    tavrilen::test::runEventsFor(2500);
    EXPECT_EQ(tavrilen::test::TestTrayHost::toolTipTitle(item), paused);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+r"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(item, "Pause").has_value(); }, 10000));
    tavrilen::test::runEventsFor(3000);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+s"));
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 30000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderSmokeTest, TheControlsBarsButtonsPauseAndFinishTheRecordingUnderTheMouse)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}}}));
    startInTray();
    const QString recorderItem = recordVideo();
    ASSERT_FALSE(recorderItem.isEmpty()) << "no recorder tray item";
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    // The bar: the program's window of 232 by 48 points beside the frame.
    std::optional<TavrilenProgram::Window> bar;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.geometry.size() == QSize(232, 48))
                    bar = window;
            return bar.has_value();
        },
        20000))
        << "no controls bar";
    const QPoint origin = bar->geometry.topLeft();
    const QPoint pause = origin + QPoint(196 + 13, 10 + 14);
    const QPoint finish = origin + QPoint(94 + 50, 10 + 14);
    ASSERT_TRUE(clickAt(pause));
    ASSERT_TRUE(waitUntil([&] { return entryOf(recorderItem, "Resume").has_value(); }, 10000));
    ASSERT_TRUE(clickAt(pause));
    ASSERT_TRUE(waitUntil([&] { return entryOf(recorderItem, "Pause").has_value(); }, 10000));
    // Past the start guard, the finish button ends the recording and the movie is written.
    tavrilen::test::runEventsFor(6000);
    ASSERT_TRUE(clickAt(finish));
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 30000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil(
        [&] {
            movie = MovieProbe::of(written[0]);
            return movie && movie->duration > 3.0;
        },
        30000));
    EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
    EXPECT_TRUE(program.quitFromMenu());
}

// After a recording in full-screen mode the next "Record Video" shows the frame in window mode,
// and the tray menu offers full-screen mode again (not "Window Mode", where the frame already is).
TEST_F(RecorderSmokeTest, AfterAFullScreenRecordingTheNextFrameOffersFullScreenModeAgain)
{
    // A sound source, so that no question about recording without sound stands in the way.
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}}}));
    startInTray();
    const QString firstItem = recordVideo();
    ASSERT_FALSE(firstItem.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(TestTrayHost::clickMenuItem(firstItem, "Full Screen Mode"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(firstItem, "Window Mode").has_value(); }, 20000))
        << "the menu never offered to leave full-screen mode";
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::toolTipTitle(firstItem) == "00:06"; }, 30000));
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !program.waitForWindow("Record", 200).has_value(); }, 30000));

    const QString secondItem = recordVideo();
    ASSERT_FALSE(secondItem.isEmpty()) << "no recorder tray item the second time";
    ASSERT_TRUE(settledWindow(program, "Record").has_value()) << "no recording frame the second time";
    EXPECT_TRUE(entryOf(secondItem, "Full Screen Mode").has_value());
    EXPECT_FALSE(entryOf(secondItem, "Window Mode").has_value());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderSmokeTest, TheFirstShowAsksWhetherEveryMovieIsSaved)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Always Save Movie", false}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    std::optional<TavrilenProgram::Window> question;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.name == QStringLiteral("Tavrilen"))
                    question = window;
            return question.has_value();
        },
        10000))
        << "no autosave question";
    // It stands beside the recording frame, not over the area a recording would show.
    const std::optional<TavrilenProgram::Window> frame = program.waitForWindow("Record", 10000);
    ASSERT_TRUE(frame.has_value());
    const QRect asked = TavrilenProgram::clientArea(question->id);
    const QRect framed = TavrilenProgram::clientArea(frame->id);
    EXPECT_FALSE(asked.intersects(framed)) << "question at " << asked.x() << "," << asked.y() << " "
                                           << asked.width() << "x" << asked.height() << ", frame at " << framed.x()
                                           << "," << framed.y() << " " << framed.width() << "x" << framed.height();
    // "Yes" is the question's default button.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", question->id, "key", "Return"}), 0);
    const auto alwaysSaveMovie = [] {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return QJsonDocument::fromJson(file.readAll())["Advanced"]["Always Save Movie"].toBool();
    };
    EXPECT_TRUE(waitUntil(alwaysSaveMovie, 10000));
    // The frame still shown does not keep the program from quitting.
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace

TEST_F(RecorderSmokeTest, TheRecordersTrayMenuOffersToShowOrHideItsSettings)
{
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(entryOf(item, "Show Settings").has_value());
    EXPECT_FALSE(entryOf(item, "Hide Settings").has_value());
    ASSERT_TRUE(tavrilen::test::TestTrayHost::clickMenuItem(item, "Show Settings"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(item, "Hide Settings").has_value(); }, 10000));
    EXPECT_FALSE(entryOf(item, "Show Settings").has_value());
    ASSERT_TRUE(tavrilen::test::TestTrayHost::clickMenuItem(item, "Hide Settings"));
    ASSERT_TRUE(waitUntil([&] { return entryOf(item, "Show Settings").has_value(); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderSmokeTest, TheFramesRedLightClosesTheFrameUnderTheMouse)
{
    startInTray();
    const QString recorderItem = recordVideo();
    ASSERT_FALSE(recorderItem.isEmpty()) << "no recorder tray item";
    const auto frame = program.waitForWindow("Record", 20000);
    ASSERT_TRUE(frame.has_value()) << "no recording frame";
    const QPoint origin = frame->geometry.topLeft();
    // The red light closes the frame.
    ASSERT_TRUE(clickAt(origin + QPoint(15 + 7, 14 + 7)));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.name == QStringLiteral("Record"))
                    return false;
            return true;
        },
        10000));
    EXPECT_TRUE(program.quitFromMenu());
}
