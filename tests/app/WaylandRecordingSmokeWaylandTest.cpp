// The shipped program records the screen of a headless GNOME Wayland session through the desktop
// portal's screen cast: the whole screen and an area, to MP4, which opens in the viewer, is
// trimmed there and saved as a GIF; a cast the desktop ends from outside keeps what was recorded.
#include "foundation/TRFolders.h"
#include "support/ErrorLogText.h"
#include "support/EventWaits.h"
#include "support/FailedCaseFiles.h"
#include "support/MovieProbe.h"
#include "support/NotificationWatch.h"
#include "support/PointerDrag.h"
#include "support/PulseSoundServer.h"
#include "support/SelectionOverlayWait.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestMovies.h"
#include "support/TestTrayHost.h"
#include "support/WaylandDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>

namespace wayland_recording_smoke {

using tavrilen::test::MovieProbe;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestMovies;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;
using tavrilen::test::WaylandDesktop;

// The recordings run at this rate: one frame is the duration's tolerance.
constexpr int framerate = 15;

// The movie's pictures at a time, as a player decodes them.
QImage pictureAt(const QString& movie, double seconds, const QString& folder)
{
    const QString still = folder + QStringLiteral("/still-%1.png").arg(int(seconds * 1000));
    QFile::remove(still);
    if (!tavrilen::test::runFfmpeg({"-v", "error", "-ss", QString::number(seconds), "-i", movie, "-frames:v", "1", still}))
        return {};
    return QImage(still);
}

// The pattern's colour at points spread over the picture, where the expected picture has one
// colour all around (H.264's colour resolution blurs the edges), outside the rectangles left out:
// the points that differ.
QStringList patternDifferences(const QImage& picture, const QImage& expected, const QList<QRect>& leftOut = {})
{
    QStringList differing;
    if (picture.size() != expected.size())
        return {QStringLiteral("size %1x%2, expected %3x%4")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(expected.width())
                    .arg(expected.height())};
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40
               && std::abs(a.blue() - b.blue()) <= 40;
    };
    for (int y = 3; y < picture.height() - 3; y += 9)
        for (int x = 3; x < picture.width() - 3; x += 9) {
            const QColor want = expected.pixelColor(x, y);
            if (std::any_of(leftOut.begin(), leftOut.end(), [&](const QRect& out) { return out.contains(x, y); }))
                continue;
            bool even = true;
            for (int dy = -3; dy <= 3 && even; ++dy)
                for (int dx = -3; dx <= 3 && even; ++dx)
                    even = expected.pixelColor(x + dx, y + dy) == want;
            if (even && !near(picture.pixelColor(x, y), want))
                differing << QStringLiteral("(%1,%2)=%3 not %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(picture.pixelColor(x, y).name(), want.name());
        }
    return differing;
}

qint64 monotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the screen showed of the blinking corner over a span: how often it changed, and the
// states it held long enough that a recording at the frame rate must show them.
struct ScreenBlinking {
    int changes = 0;
    int heldChanges = 0;
    qint64 longestHold = 0;
};
ScreenBlinking screenBlinking(const std::vector<WaylandDesktop::Shown>& shown, qint64 from, qint64 to, qint64 held)
{
    ScreenBlinking blinking;
    std::optional<WaylandDesktop::Shown> last;
    qint64 since = from;
    for (const WaylandDesktop::Shown& frame : shown) {
        if (frame.at > to)
            break;
        if (frame.at < from) {
            last = frame;
            continue;
        }
        if (last && frame.grey != last->grey) {
            ++blinking.changes;
            // The state that ends here, counted when it stood long enough.
            if (frame.at - since >= held)
                ++blinking.heldChanges;
            blinking.longestHold = std::max(blinking.longestHold, frame.at - since);
            since = frame.at;
        }
        last = frame;
    }
    blinking.longestHold = std::max(blinking.longestHold, to - since);
    return blinking;
}

// The brightness of the blinking corner square in every picture of the movie, in order.
std::vector<int> cornerBrightness(const QString& movie)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-vf", "crop=8:8:4:4,format=gray", "-f", "rawvideo", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<int> means;
    for (qsizetype at = 0; at + 64 <= bytes.size(); at += 64) {
        int sum = 0;
        for (qsizetype i = at; i < at + 64; ++i)
            sum += static_cast<unsigned char>(bytes[i]);
        means.push_back(sum / 64);
    }
    return means;
}

// How many pure red pixels the rectangle of the movie's pictures holds, four pictures a second.
std::vector<int> redPixels(const QString& movie, const QRect& box)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-vf",
                            QStringLiteral("crop=%1:%2:%3:%4,fps=4").arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y()),
                            "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const qsizetype picture = qsizetype(box.width()) * box.height() * 3;
    std::vector<int> counts;
    for (qsizetype at = 0; at + picture <= bytes.size(); at += picture) {
        int red = 0;
        for (qsizetype i = at; i < at + picture; i += 3) {
            const auto r = static_cast<unsigned char>(bytes[i]);
            const auto g = static_cast<unsigned char>(bytes[i + 1]);
            const auto b = static_cast<unsigned char>(bytes[i + 2]);
            red += r > 180 && g < 70 && b < 70 ? 1 : 0;
        }
        counts.push_back(red);
    }
    return counts;
}

class GnomeWaylandRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (WaylandDesktop::compositor() != QLatin1String("gnome"))
            GTEST_SKIP() << "runs in the headless GNOME session of the wayland label";
        home = tavrilen::test::useFreshHome();
        ASSERT_TRUE(TavrilenProgram::writeSettings(
            {{"Video", QJsonObject{{"Framerate", framerate}, {"Capture Mouse Cursor", false}}},
             {"Advanced", QJsonObject{{"Always Save Movie", true}, {"Video File Format", 1}, {"GIF Frames per second", 5}}},
             {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
        // As after earlier runs: the user was told how to bind the desktop's shortcuts, answered
        // the question about recording without sound, and let the desktop remember the monitor
        // chosen in its chooser for the program's screen recordings.
        WaylandDesktop::toldAboutShortcutsBefore();
        {
            QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
            defaults.setValue("WaylandRecorderShortcutHintShown", toldAboutRecorderKeys);
            defaults.setValue("run video without sound", 0);
            defaults.setValue("video_first_show", 1);
            const QString token = WaylandDesktop::rememberMonitorCast();
            ASSERT_FALSE(token.isEmpty()) << "the desktop's choice of its monitor could not be kept";
            defaults.setValue("ScreenRecordingRestoreToken", token);
        }
        ASSERT_TRUE(WaylandDesktop::setScreenshotPermission("yes"));
        ASSERT_TRUE(notices.start()) << "the notification daemon's calls cannot be watched (dbus-monitor)";
        ASSERT_TRUE(tray.start()) << "no tray on the session's bus";
        ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
        ASSERT_TRUE(desktop.showPattern()) << "the pattern window did not show";
        // What an earlier case had told would be in the movie.
        WaylandDesktop::closeNotifications();
        screen = QGuiApplication::primaryScreen()->size();
        expected = WaylandDesktop::expectedPattern(screen);
    }

    void TearDown() override
    {
        if (HasFailure() && !home.isEmpty())
            tavrilen::test::keepFilesOfFailedCase(TRFolders::movieDir(), "movies");
        program.stop();
        desktop.hidePattern();
    }

    static QString errors() { return tavrilen::test::errorLogText(); }

    // "Record Video": the recorder's own tray item, empty when none came.
    QString recordVideo()
    {
        const int seen = int(tray.registrations().size());
        if (program.runOnce({"--action", "Record Video"}) != 0)
            return {};
        return tray.waitForItem(20000, seen).service;
    }

    // Starts the recording with the "Record/Pause" command (a desktop shortcut bound to it runs
    // it so), then waits for the recorder's counter to show `seconds` and stops the recording from
    // the recorder's tray menu at once. The time the recording ran, as the counter tells it.
    // How long a recording ran as the test can tell it from outside: the counter turned to one
    // second between two of the test's looks at it, and the recording stopped while the click on
    // "Finish Recording" was on its way. A busy machine spaces the looks out.
    struct Ran {
        double atLeast = 0;
        double atMost = 0;
        // When "Finish Recording" was clicked (CLOCK_MONOTONIC, microseconds).
        qint64 finishedAt = 0;
    };
    std::optional<Ran> recordFor(const QString& item, int seconds, const std::function<void()>& during = {})
    {
        if (program.runOnce({"--action", "Record/Pause"}) != 0)
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        qint64 lastBefore = 0;
        qint64 firstSeen = 0;
        const bool counting = waitUntil(
            [&] {
                const qint64 lookedAt = clock.elapsed();
                if (TestTrayHost::counterSeconds(item) < 1) {
                    lastBefore = lookedAt;
                    return false;
                }
                firstSeen = clock.elapsed();
                return true;
            },
            30000);
        if (!counting) {
            ADD_FAILURE() << "the recording did not start; errors: " << errors().toStdString();
            return std::nullopt;
        }
        if (during)
            during();
        if (!waitUntil([&] { return TestTrayHost::counterSeconds(item) >= seconds - 1; }, 30000))
            return std::nullopt;
        // What the program shows over the screen while it records (its controls).
        shownWhileRecording = program.windows();
        if (!waitUntil([&] { return TestTrayHost::counterSeconds(item) >= seconds; }, 30000))
            return std::nullopt;
        const qint64 clicked = clock.elapsed();
        const qint64 finishedAt = monotonicMicroseconds();
        if (!TestTrayHost::clickMenuItem(item, "Finish Recording"))
            return std::nullopt;
        const qint64 done = clock.elapsed();
        // The counter showed one second when it turned.
        return Ran{1.0 + (clicked - firstSeen) / 1000.0, 1.0 + (done - lastBefore) / 1000.0, finishedAt};
    }

    std::optional<TavrilenProgram::Window> viewerOf(const QString& movie)
    {
        return program.waitForWindow(QFileInfo(movie).completeBaseName(), 30000);
    }

    // Two seconds off the movie's start with the timeline's start handle, then Save: the GIF of
    // the rest in the save folder.
    QString trimAndSaveAsGif(const TavrilenProgram::Window& viewer)
    {
        const QPoint handle = TavrilenProgram::clientArea(viewer.id).topLeft()
                              + QPoint(64, viewer.geometry.height() - 20);
        const int twoSeconds = int(113 * 10 / movieSeconds);
        QStringList drag{"windowactivate", "--sync", viewer.id, "mousemove", QString::number(handle.x()),
                         QString::number(handle.y()), "sleep", "0.2", "mousedown", "1"};
        for (int step = 1; step <= 4; ++step)
            drag << "mousemove" << QString::number(handle.x() + twoSeconds * step / 4) << QString::number(handle.y());
        drag << "mouseup" << "1";
        if (QProcess::execute("xdotool", drag) != 0)
            return {};
        if (QProcess::execute("xdotool", {"windowactivate", "--sync", viewer.id, "key", "ctrl+s"}) != 0)
            return {};
        const auto panel = program.waitForWindow("Save As", 20000);
        if (!panel)
            return {};
        QProcess::execute("xdotool", {"windowactivate", "--sync", panel->id, "sleep", "0.3", "key", "Return"});
        const QStringList gifs = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.gif", 1, 60000);
        return gifs.isEmpty() ? QString() : gifs.first();
    }

    QString home;
    // Set by a case that meets the recorder as on its first show in a Wayland session.
    bool toldAboutRecorderKeys = true;
    tavrilen::test::NotificationWatch notices;
    TestTrayHost tray;
    TavrilenProgram program{WaylandDesktop::program()};
    WaylandDesktop desktop;
    QSize screen;
    QImage expected;
    double movieSeconds = 10;
    QList<TavrilenProgram::Window> shownWhileRecording;
    QTemporaryDir stills;
};

TEST_F(GnomeWaylandRecording, AFullScreenRecordingShowsThePatternAndItsBlinkingForAsLongAsItRan)
{
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    ASSERT_TRUE(TestTrayHost::clickMenuItem(item, "Full Screen Mode"));
    // The frame has grown over the screen once the menu offers the window mode again.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList labels = TestTrayHost::menuLabels(item);
            return labels.contains("Window Mode");
        },
        20000))
        << TestTrayHost::menuLabels(item).join(", ").toStdString();
    const std::optional<Ran> ran = recordFor(item, 5);
    ASSERT_TRUE(ran.has_value()) << "errors: " << errors().toStdString();
    const QStringList movies = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(movies.size(), 1) << "errors: " << errors().toStdString();
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil([&] { return (movie = MovieProbe::of(movies[0])) && movie->duration > 1; }, 30000));
    EXPECT_EQ(movie->videoCodec, "h264");
    EXPECT_EQ(movie->frameRate, QStringLiteral("%1/1").arg(framerate));
    EXPECT_EQ(movie->width, screen.width());
    EXPECT_EQ(movie->height, screen.height());
    // As long as the recording ran, to a frame.
    const std::string ranText = "the counter ran " + std::to_string(ran->atLeast) + " to " + std::to_string(ran->atMost) + " s";
    EXPECT_GE(movie->duration, ran->atLeast - 1.0 / framerate - 0.02) << ranText;
    EXPECT_LE(movie->duration, ran->atMost + 1.0 / framerate + 0.02) << ranText;
    EXPECT_NEAR(movie->duration, 5.0, 1.0) << ranText;

    // The pattern, at the start, the middle and the end, around the recorder's own controls.
    QList<QRect> controls;
    for (const TavrilenProgram::Window& window : shownWhileRecording)
        if (window.geometry.width() < screen.width())
            controls << window.geometry.adjusted(-4, -4, 4, 4);
    for (double at : {0.5, movie->duration / 2, movie->duration - 0.3}) {
        SCOPED_TRACE(at);
        const QImage picture = pictureAt(movies[0], at, stills.path());
        ASSERT_FALSE(picture.isNull());
        QImage want = expected.copy();
        // The corner blinks: what it shows is read below.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                want.setPixelColor(x, y, picture.pixelColor(x, y));
        EXPECT_EQ(patternDifferences(picture, want, controls).mid(0, 8).join("; ").toStdString(), "");
    }
    // The square in the corner changes every 100 ms: so does the movie, all through (a stream
    // that froze, or pictures left out, would show fewer changes or a long pause).
    const std::vector<int> corner = cornerBrightness(movies[0]);
    ASSERT_GT(corner.size(), std::size_t(framerate * 4));
    int changes = 0;
    std::size_t longestStill = 0;
    std::size_t still = 0;
    for (std::size_t i = 1; i < corner.size(); ++i) {
        const bool changed = (corner[i] > 64) != (corner[i - 1] > 64);
        changes += changed ? 1 : 0;
        still = changed ? 0 : still + 1;
        longestStill = std::max(longestStill, still);
    }
    // Held to what the screen showed meanwhile, as the desktop told the pattern of each frame it
    // presented: the desktop renders in software here, and a starved one shows fewer changes
    // than ten a second (seen: 7.2). Nearly every state the screen held for a frame or more is
    // in the movie (a starved cast delivers some late), the movie shows no change the screen
    // did not, and it holds no picture much longer than the screen did: pictures the recording
    // left out would show as changes missing or a long pause.
    const qint64 frame = 1000000 / framerate;
    const ScreenBlinking screenShowed = screenBlinking(
        desktop.cornerShown(), ran->finishedAt - qint64(movie->duration * 1e6), ran->finishedAt, frame);
    const std::string screenText = std::to_string(screenShowed.changes) + " changes on the screen ("
                                   + std::to_string(screenShowed.heldChanges) + " after a frame or more, longest "
                                   + std::to_string(screenShowed.longestHold / 1000) + " ms), "
                                   + std::to_string(changes) + " in the movie of " + std::to_string(movie->duration)
                                   + " s, longest still " + std::to_string(longestStill) + " frames";
    // The screen's own blinking must be there to judge the movie by.
    ASSERT_GE(screenShowed.changes, int(movie->duration * 3)) << screenText;
    EXPECT_GE(changes, screenShowed.heldChanges - std::max(3, screenShowed.heldChanges * 15 / 100)) << screenText;
    EXPECT_LE(changes, screenShowed.changes + 2) << screenText;
    // The cast of a starved software desktop now and then holds a picture a little longer than
    // the screen (seen: four frames, 267 ms); a stream that froze or stalled shows a second or more.
    EXPECT_LE(qint64(longestStill), std::max<qint64>(5, screenShowed.longestHold / frame + 2)) << screenText;
    std::cerr << "blinking: " << screenText << "\n";

    // The movie opens in the viewer; trimmed there it is saved as a GIF of the rest.
    const auto viewer = viewerOf(movies[0]);
    ASSERT_TRUE(viewer.has_value()) << "no viewer; errors: " << errors().toStdString();
    movieSeconds = movie->duration;
    const QString gif = trimAndSaveAsGif(*viewer);
    ASSERT_FALSE(gif.isEmpty()) << "no GIF; errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return TestMovies::frameCount(gif) > 0; }, 30000));
    EXPECT_EQ(TestMovies::probe(gif, "stream=codec_name"), "gif");
    EXPECT_NEAR(TestMovies::duration(gif), movie->duration - 2.0, 0.5);
}

TEST_F(GnomeWaylandRecording, AnAreaChosenOnTheScreenIsRecordedAloneWithItsSoundAndOpensInTheViewer)
{
    // The microphone of the session's sound server is recorded as on X11.
    tavrilen::test::PulseSoundServer sound;
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    program.stop();
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Framerate", framerate},
                               {"Capture Mouse Cursor", false},
                               {"Audio Input 1", tavrilen::test::PulseSoundServer::microphone}}},
         {"Advanced", QJsonObject{{"Always Save Movie", true}, {"Video File Format", 1}, {"GIF Frames per second", 5}}},
         {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    // The area dragged in the selection with Alt held at the release.
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    ASSERT_TRUE(tavrilen::test::waitForSelectionOverlay(program, screen))
        << "no selection overlay; errors: " << errors().toStdString();
    const int seen = int(tray.registrations().size());
    const QPoint from(300, 200);
    const QPoint to(700, 420);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                                            "mousedown", "1", "sleep", "0.3", "mousemove", "--sync", "450", "300",
                                            "sleep", "0.3", "mousemove", "--sync", QString::number(to.x()),
                                            QString::number(to.y()), "sleep", "0.3", "keydown", "alt", "mouseup", "1",
                                            "keyup", "alt"}),
              0);
    const QString item = tray.waitForItem(20000, seen).service;
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    // While recording, an arrow is drawn on the screen over the area's blue quarter, as the
    // "Arrow" command (a desktop shortcut bound to it) arms it.
    const QPoint arrowFrom(320, 375);
    const QPoint arrowTo(520, 410);
    ASSERT_TRUE(recordFor(item, 7, [&] {
        ASSERT_EQ(program.runOnce({"--action", "Arrow"}), 0);
        ASSERT_TRUE(program.waitForWindow("Drawing area", 10000).has_value()) << "the arrow armed nothing";
        ASSERT_TRUE(tavrilen::test::dragWithPointer({arrowFrom, arrowFrom + QPoint(40, 10), arrowTo}, 0.1));
    }).has_value())
        << "errors: " << errors().toStdString();
    const QStringList movies = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(movies.size(), 1) << "errors: " << errors().toStdString();
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil([&] { return (movie = MovieProbe::of(movies[0])) && movie->duration > 1; }, 30000));
    // Exactly the area (its width and height made even), and what the screen shows there.
    const QRect area(from, QSize((to.x() - from.x() + 1) & ~1, (to.y() - from.y() + 1) & ~1));
    EXPECT_EQ(movie->width, area.width());
    EXPECT_EQ(movie->height, area.height());
    EXPECT_EQ(movie->audioCodecs, QStringList{"aac"});
    const QRect arrow = QRect(arrowFrom, arrowTo).translated(-area.topLeft()).adjusted(-8, -8, 8, 8);
    const QImage picture = pictureAt(movies[0], movie->duration / 2, stills.path());
    EXPECT_EQ(patternDifferences(picture, expected.copy(area), {arrow}).mid(0, 8).join("; ").toStdString(), "");
    // The arrow is in the movie for a second at least (a drawn shape stays three seconds; GNOME
    // shows a new window of the X compatibility server a moment late).
    const std::vector<int> red = redPixels(movies[0], arrow);
    ASSERT_GT(red.size(), std::size_t(4 * 5));
    EXPECT_GE(std::count_if(red.begin(), red.end(), [](int count) { return count > 200; }), 4);

    const auto viewer = viewerOf(movies[0]);
    ASSERT_TRUE(viewer.has_value()) << "no viewer; errors: " << errors().toStdString();
    movieSeconds = movie->duration;
    const QString gif = trimAndSaveAsGif(*viewer);
    ASSERT_FALSE(gif.isEmpty()) << "no GIF; errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return TestMovies::frameCount(gif) > 0; }, 30000));
    EXPECT_EQ(TestMovies::probe(gif, "stream=width").toInt(), area.width());
}

TEST_F(GnomeWaylandRecording, ACastTheDesktopEndsFromOutsideEndsTheRecordingAndKeepsAPlayableMovie)
{
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 2; }, 30000))
        << "the recording did not start; errors: " << errors().toStdString();
    // The desktop's "Stop sharing": the portal closes the cast.
    ASSERT_GE(WaylandDesktop::stopScreenCasts(), 1);
    // The recording ends by itself: its movie is complete and opens in the viewer.
    const QStringList movies = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 20000);
    ASSERT_EQ(movies.size(), 1) << "errors: " << errors().toStdString();
    const auto viewer = viewerOf(movies[0]);
    ASSERT_TRUE(viewer.has_value()) << "no viewer; errors: " << errors().toStdString();
    const std::optional<MovieProbe> movie = MovieProbe::of(movies[0]);
    ASSERT_TRUE(movie.has_value());
    EXPECT_GT(movie->duration, 1.5);
    EXPECT_GT(movie->videoFrames, framerate);
    // Every picture decodes.
    EXPECT_TRUE(tavrilen::test::runFfmpeg({"-v", "error", "-xerror", "-i", movies[0], "-f", "null", "-"}));
    EXPECT_FALSE(pictureAt(movies[0], movie->duration / 2, stills.path()).isNull());
}

class GnomeWaylandFirstRecording : public GnomeWaylandRecording {
protected:
    void SetUp() override
    {
        toldAboutRecorderKeys = false;
        GnomeWaylandRecording::SetUp();
    }
};

TEST_F(GnomeWaylandFirstRecording, TheRecordersFirstShowTellsOnceHowToBindItsKeysToTheDesktopsShortcuts)
{
    // GNOME has no GlobalShortcuts: the recorder's keys are the user's to bind to its commands.
    QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    ASSERT_TRUE(notices.waitFor("tavrilen --action \"Record/Pause\"", 20000)) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("tavrilen --action Stop")) << notices.describe().toStdString();
    // Closed and asked for again, in this run and the next, the recorder says nothing more.
    ASSERT_TRUE(TestTrayHost::clickMenuItem(item, "Close Recorder"));
    program.stop();
    notices.clear();
    ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    // The command that was bound starts the recording.
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 1; }, 30000))
        << "errors: " << errors().toStdString();
    EXPECT_FALSE(notices.contains("tavrilen --action")) << notices.describe().toStdString();
}

} // namespace wayland_recording_smoke
