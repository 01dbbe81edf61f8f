// The recorder's options in the shipped program, set as a user sets them: the size typed into
// the frame's size editor, the quality and the mouse clicks chosen in the recorder's settings
// panel reaching the next movie, shapes drawn on the screen with the "Arrow" and "Rectangle"
// hot keys, and a fresh recording that goes when its viewer closes.
#include "foundation/TRFolders.h"
#include "foundation/TRUserDefaults.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/PulseSoundServer.h"
#include "support/TestTrayHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace recorder_options {

using tavrilen::test::MovieProbe;
using tavrilen::test::PulseSoundServer;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

// Text and boxes that scroll by three pixels every 30 ms, from the moment it is shown: two
// recordings of it see the same pictures.
class ScrollingPage : public QWidget {
public:
    explicit ScrollingPage(const QRect& frame)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(frame);
        m_timer.callOnTimeout([this] {
            ++m_step;
            update();
        });
        m_timer.start(30);
        show();
    }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 245));
        const int offset = (m_step * 3) % 40;
        for (int line = -1; line < height() / 20 + 2; ++line) {
            const int y = line * 20 - offset;
            const int index = line + m_step * 3 / 40;
            painter.fillRect(10, y + 4, 12, 12, QColor::fromHsv(((index * 37) % 360 + 360) % 360, 180, 220));
            painter.setPen(QColor(40, 40, 60));
            painter.drawText(30, y + 15, QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog %2")
                                             .arg(index)
                                             .arg(index * 7919 % 1000));
        }
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QTimer m_timer;
    int m_step = 0;
};

// A plain white window: what is drawn over it shows in the movie, and it counts its presses.
class WhitePage : public QWidget {
public:
    explicit WhitePage(const QRect& frame)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setStyleSheet(QStringLiteral("background: white"));
        setGeometry(frame);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool clickAt(const QPoint& at)
{
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QJsonObject settingsFile()
{
    QFile file(TRFolders::settingsDir() + "/settings.json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The bytes of a movie's pictures (its sound, the same in both, left out).
qint64 videoBytes(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size",
                                            "-of", "csv=p=0", movie});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return 0;
    qint64 bytes = 0;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        bytes += line.trimmed().toLongLong();
    return bytes;
}

// The ring's yellow that marks a click.
bool isRingYellow(const QColor& colour)
{
    return colour.red() > 190 && colour.green() > 150 && colour.blue() < 90;
}

// Whether a picture shows the click's ring around the point: most of 24 points around the
// middle of the ring (radius 15 to 20) are its yellow. The page's dark lines that scroll below
// darken a few of them in the encoded picture, never most, and nothing else there is yellow.
bool showsRing(const QImage& picture, const QPoint& centre)
{
    int yellow = 0;
    const int points = 24;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        const QPoint at
            = centre + QPoint(int(std::lround(17.5 * std::cos(angle))), int(std::lround(17.5 * std::sin(angle))));
        yellow += isRingYellow(picture.pixelColor(at)) ? 1 : 0;
    }
    return yellow * 2 > points;
}

class RecorderOptionsSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The autosave question of a first show is another case's.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("video_first_show", 1);
        ASSERT_TRUE(defaults.sync());
        ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
        program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }

    // "Record Video": the recorder's tray item, empty when none came.
    QString recordVideo()
    {
        const int seen = int(tray.registrations().size());
        if (program.runOnce({"--action", "Record Video"}) != 0) {
            ADD_FAILURE() << "\"Record Video\" was not handed to the running program";
            return {};
        }
        return tray.waitForItem(20000, seen).service;
    }
    // The recording frame once it stands still.
    std::optional<TavrilenProgram::Window> settledFrame() const
    {
        std::optional<TavrilenProgram::Window> last = program.waitForWindow("Record", 20000);
        for (int check = 0; last && check < 20; ++check) {
            tavrilen::test::runEventsFor(300);
            const std::optional<TavrilenProgram::Window> now = program.waitForWindow("Record", 1000);
            if (now && now->geometry == last->geometry)
                return now;
            last = now;
        }
        return std::nullopt;
    }
    std::optional<TavrilenProgram::Window> frameOfSize(const QSize& size) const
    {
        std::optional<TavrilenProgram::Window> found;
        waitUntil(
            [&] {
                found = program.waitForWindow("Record", 1000);
                return found && found->geometry.size() == size;
            },
            10000);
        return found && found->geometry.size() == size ? found : std::nullopt;
    }
    // Types into the frame's size editor, near its top-right corner: the width, Tab, the height,
    // Return, as the user does, once the click has given the frame the keyboard.
    static bool typeSize(const TavrilenProgram::Window& frame, const QString& width, const QString& height)
    {
        const QPoint widthField = frame.geometry.topLeft() + QPoint(frame.geometry.width() - 123 + 20, 13 + 9);
        // xdotool's "type" takes every word after it as text: each ends its own command.
        return clickAt(widthField) && waitUntil([&] { return TavrilenProgram::hasKeyboardFocus(frame.id); }, 10000)
               && xdotool({"key", "ctrl+a", "type", width}) && xdotool({"key", "Tab", "key", "ctrl+a", "type", height})
               && xdotool({"key", "Return"});
    }
    // Records until the recorder's counter shows the time, then stops; the new movie.
    QString recordFor(const QString& item, const QString& counter, const std::function<void()>& meanwhile = {})
    {
        const QStringList before = QDir(TRFolders::movieDir()).entryList({"*.mp4"}, QDir::Files);
        if (program.runOnce({"--action", "Record/Pause"}) != 0)
            return {};
        if (!waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 1; }, 30000)) {
            ADD_FAILURE() << "the recording did not start: " << errors().toStdString();
            return {};
        }
        if (meanwhile)
            meanwhile();
        if (!waitUntil([&] { return TestTrayHost::counterSeconds(item) >= TestTrayHost::seconds(counter); }, 30000)) {
            ADD_FAILURE() << "counter: " << TestTrayHost::toolTipTitle(item).toStdString();
            return {};
        }
        if (program.runOnce({"--action", "Stop"}) != 0)
            return {};
        QString movie;
        waitUntil(
            [&] {
                for (const QString& name : QDir(TRFolders::movieDir()).entryList({"*.mp4"}, QDir::Files))
                    if (!before.contains(name))
                        movie = TRFolders::movieDir() + "/" + name;
                const auto facts = movie.isEmpty() ? std::nullopt : MovieProbe::of(movie);
                return facts && facts->duration > 3;
            },
            30000);
        return movie;
    }
    // The viewer a finished recording opens, a moment after the movie is written.
    std::optional<TavrilenProgram::Window> viewerOf(const QString& movie) const
    {
        return program.waitForWindow(QFileInfo(movie).completeBaseName(), 30000);
    }
    // The recorder's settings panel, shown from its tray item and given the keys: once it has the
    // keyboard's focus, typed keys reach its first control.
    std::optional<TavrilenProgram::Window> showSettings(const QString& item) const
    {
        if (!TestTrayHost::clickMenuItem(item, "Show Settings"))
            return std::nullopt;
        const auto panel = program.waitForWindow("Settings", 10000);
        // The user's keys go to the panel once it has the keyboard: the pointer rests on it (the
        // test desktop's focus follows the pointer) and the window manager has activated it.
        if (!panel || !xdotool({"mousemove", "--sync", QString::number(panel->geometry.center().x()),
                                QString::number(panel->geometry.center().y()), "windowactivate", "--sync", panel->id})
            || !waitUntil([&] { return TavrilenProgram::hasKeyboardFocus(panel->id); }, 10000))
            return std::nullopt;
        return panel;
    }

    PulseSoundServer sound;
};

TEST_F(RecorderOptionsSmokeTest, TheSizeEditorSetsTheFramesSizeAndAnOverlongNumberTakesTheDisplays)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}}}));
    startInTray();
    ASSERT_FALSE(recordVideo().isEmpty()) << "no recorder tray item";
    auto frame = settledFrame();
    ASSERT_TRUE(frame.has_value()) << "no recording frame, or one that keeps moving";
    // Eleven digits: more than the display holds, so the display's width, never the smallest.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(typeSize(*frame, "12345678901", QString::number(frame->geometry.height() - 12)));
    frame = frameOfSize(QSize(screen.width(), frame->geometry.height()));
    ASSERT_TRUE(frame.has_value()) << "the frame is not as wide as the display";
    // A size typed in: the frame holds it inside its border of 6 on each side.
    ASSERT_TRUE(typeSize(*frame, "480", "320"));
    frame = frameOfSize(QSize(492, 332));
    ASSERT_TRUE(frame.has_value()) << "the frame did not take the typed size";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderOptionsSmokeTest, TheQualityAndTheClicksChosenInTheSettingsPanelReachTheNextMovies)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone},
                               {"Framerate", 30},
                               {"Quality", "AVCaptureSessionPresetHigh"},
                               {"Capture Mouse Clicks", false}}},
         {"Advanced", QJsonObject{{"Always Save Movie", true}}}}));
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    auto frame = settledFrame();
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(typeSize(*frame, "480", "320"));
    frame = frameOfSize(QSize(492, 332));
    ASSERT_TRUE(frame.has_value()) << "the frame did not take the typed size";
    const QRect area = frame->geometry.adjusted(6, 6, -6, -6);

    // The panel: the frame rate's pop-up has the keys; Tab to the quality, Home for the lowest,
    // Tab twice to "Capture mouse clicks", Space ticks it.
    const auto panel = showSettings(item);
    ASSERT_TRUE(panel.has_value()) << "no settings panel";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Tab", "Home", "Tab", "Tab", "space"}));
    ASSERT_TRUE(waitUntil(
        [] {
            const QJsonObject video = settingsFile()["Video"].toObject();
            return video["Quality"].toString() == "AVCaptureSessionPresetLow" && video["Capture Mouse Clicks"].toBool();
        },
        10000))
        << QJsonDocument(settingsFile()["Video"].toObject()).toJson().toStdString();

    // The first movie: low quality, with a click on the page.
    const QPoint click = area.topLeft() + QPoint(200, 120);
    QString low;
    {
        ScrollingPage page(area);
        ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
        low = recordFor(item, "00:06", [&] {
            ASSERT_TRUE(clickAt(click));
            ASSERT_TRUE(waitUntil([&] { return page.presses == 1; })) << "the click did not reach the page";
        });
    }
    ASSERT_FALSE(low.isEmpty()) << "errors: " << errors().toStdString();
    // Its viewer opens and takes the keys: the panel is shown after it, not before.
    ASSERT_TRUE(viewerOf(low).has_value()) << "no viewer of the first movie";

    // The frame comes back where it was; the panel again, for the high quality (End, Up).
    // The recorder's tray item comes with the frame: a new one.
    const QString nextItem = recordVideo();
    ASSERT_FALSE(nextItem.isEmpty());
    const auto again = settledFrame();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->geometry, frame->geometry);
    ASSERT_TRUE(showSettings(nextItem).has_value()) << "no settings panel";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Tab", "End", "Up"}));
    ASSERT_TRUE(waitUntil(
        [] { return settingsFile()["Video"].toObject()["Quality"].toString() == "AVCaptureSessionPresetHigh"; },
        10000));
    QString high;
    {
        ScrollingPage page(area);
        ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
        high = recordFor(nextItem, "00:06");
    }
    ASSERT_FALSE(high.isEmpty()) << "errors: " << errors().toStdString();

    // Low is the smaller movie of the same screen, second for second.
    const auto lowFacts = MovieProbe::of(low);
    const auto highFacts = MovieProbe::of(high);
    ASSERT_TRUE(lowFacts && highFacts);
    EXPECT_EQ(lowFacts->width, 480);
    EXPECT_EQ(lowFacts->height, 320);
    const double lowRate = double(videoBytes(low)) / lowFacts->duration;
    const double highRate = double(videoBytes(high)) / highFacts->duration;
    std::cout << "Low: " << QFileInfo(low).size() << " bytes (pictures " << videoBytes(low) << ") in "
              << lowFacts->duration << " s; High: " << QFileInfo(high).size() << " bytes (pictures "
              << videoBytes(high) << ") in " << highFacts->duration << " s" << std::endl;
    EXPECT_GT(lowRate, 0);
    EXPECT_LT(lowRate * 1.4, highRate);
    EXPECT_LT(QFileInfo(low).size(), QFileInfo(high).size());

    // The click is ringed in the low movie's pictures, where it was made.
    const QString pictures = home + "/pictures";
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(tavrilen::test::runFfmpeg({"-y", "-i", low, "-vf", "fps=10", pictures + "/%03d.png"}));
    const QPoint centre = click - area.topLeft();
    int ringed = 0;
    for (const QString& name : QDir(pictures).entryList({"*.png"}, QDir::Files)) {
        const QImage picture(pictures + "/" + name);
        ringed += showsRing(picture, centre) ? 1 : 0;
    }
    // A quick click's ring stays 0.4 s (four of the ten pictures a second), then goes.
    EXPECT_GE(ringed, 2) << "pictures with the click's ring";
    EXPECT_LE(ringed, 10) << "pictures with the click's ring";
    EXPECT_TRUE(program.quitFromMenu());
}

// Strongly red pixels of each picture inside the rectangle, two pictures a second.
std::vector<int> redPixels(const QString& movie, const QString& folder, const QRect& inside)
{
    QDir().mkpath(folder);
    if (!tavrilen::test::runFfmpeg({"-y", "-i", movie, "-vf", "fps=2", folder + "/%03d.png"}))
        return {};
    std::vector<int> counts;
    for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name)) {
        const QImage picture(folder + "/" + name);
        int red = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                red += colour.red() > 180 && colour.green() < 70 && colour.blue() < 70 ? 1 : 0;
            }
        counts.push_back(red);
    }
    return counts;
}

TEST_F(RecorderOptionsSmokeTest, TheArrowAndRectangleHotKeysDrawOnTheRecordingWherePressedInsideIt)
{
    // "Arrow" on Ctrl+Alt+A and "Rectangle" on Ctrl+Alt+X (the stored key codes of a and x).
    const qint64 ctrlAlt = 1572864;
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}},
         {"Tavrilen Hotkeys",
          QJsonObject{{"Arrow", QJsonObject{{"Code", 0}, {"Mask", ctrlAlt}, {"Characters", "a"}, {"Active", true}}},
                      {"Rectangle",
                       QJsonObject{{"Code", 7}, {"Mask", ctrlAlt}, {"Characters", "x"}, {"Active", true}}}}}}));
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    auto frame = settledFrame();
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(typeSize(*frame, "600", "400"));
    frame = frameOfSize(QSize(612, 412));
    ASSERT_TRUE(frame.has_value()) << "the frame did not take the typed size";
    const QRect area = frame->geometry.adjusted(6, 6, -6, -6);
    WhitePage page(area);
    // Another program's window beside the frame.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect beside = area.left() > 260 ? QRect(area.left() - 250, area.top(), 200, 200)
                                           : QRect(area.right() + 50, area.top(), 200, 200);
    ASSERT_TRUE(screen.contains(beside));
    WhitePage other(beside);
    ASSERT_TRUE(waitUntil([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }));

    const QPoint arrowFrom = area.topLeft() + QPoint(60, 60);
    const QPoint arrowTo = area.topLeft() + QPoint(240, 160);
    const QPoint boxFrom = area.topLeft() + QPoint(340, 220);
    const QPoint boxTo = area.topLeft() + QPoint(540, 360);
    // While a shape is armed, the recorded area takes the pointer.
    const auto armed = [&] { return program.waitForWindow("Drawing area", 10000).has_value(); };
    const auto disarmed = [&] {
        return waitUntil(
            [&] {
                for (const auto& shown : program.windows())
                    if (shown.name == "Drawing area")
                        return false;
                return true;
            },
            10000);
    };
    const QString movie = recordFor(item, "00:07", [&] {
        // Armed, the arrow lets a press on another window through: that window has it, no shape.
        ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+a"));
        ASSERT_TRUE(armed()) << "the arrow's hot key armed nothing";
        ASSERT_TRUE(clickAt(beside.center()));
        ASSERT_TRUE(waitUntil([&] { return other.presses == 1; })) << "the click did not reach the other window";
        ASSERT_TRUE(armed()) << "the press outside the area took the arrow away";
        ASSERT_TRUE(tavrilen::test::dragWithPointer({arrowFrom, arrowFrom + QPoint(40, 20), arrowTo}, 0.1));
        ASSERT_TRUE(disarmed()) << "the drag drew no arrow (presses on the page below it: " << page.presses << ")";
        ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+x"));
        ASSERT_TRUE(armed()) << "the rectangle's hot key armed nothing";
        ASSERT_TRUE(tavrilen::test::dragWithPointer({boxFrom, boxFrom + QPoint(40, 30), boxTo}, 0.1));
        ASSERT_TRUE(disarmed()) << "the drag drew no rectangle (presses on the page below it: " << page.presses
                                << ")";
        // Neither drag reached the page below: the shapes took them.
        EXPECT_EQ(page.presses, 0);
        // A shape lives three seconds: the movie goes on until the last one is gone (the drags
        // take longer on a busy machine).
        const int drawnAt = TestTrayHost::counterSeconds(item);
        ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= drawnAt + 5; }, 30000));
    });
    ASSERT_FALSE(movie.isEmpty()) << "errors: " << errors().toStdString();

    const QRect arrowBox = QRect(arrowFrom, arrowTo).translated(-area.topLeft()).adjusted(-8, -8, 8, 8);
    const QRect boxLine = QRect(boxFrom, boxTo).translated(-area.topLeft()).adjusted(-6, -6, 6, 6);
    const std::vector<int> arrow = redPixels(movie, home + "/arrow", arrowBox);
    const std::vector<int> box = redPixels(movie, home + "/box", boxLine);
    ASSERT_GT(arrow.size(), 8u);
    ASSERT_EQ(arrow.size(), box.size());
    // Each shape is in the pictures of a few seconds and gone by the end.
    const auto with = [](const std::vector<int>& counts, int least) {
        return std::count_if(counts.begin(), counts.end(), [least](int count) { return count > least; });
    };
    EXPECT_GE(with(arrow, 300), 4);
    EXPECT_GE(with(box, 300), 4);
    EXPECT_EQ(arrow.back(), 0);
    EXPECT_EQ(box.back(), 0);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RecorderOptionsSmokeTest, AFreshRecordingGoesWhenItsViewerClosesAndMovieSavedFollowsItsSetting)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}},
         {"Advanced", QJsonObject{{"Always Save Movie", false}}},
         {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(settledFrame().has_value());
    bool tooltipSeen = false;
    const QString movie = recordFor(item, "00:06");
    ASSERT_FALSE(movie.isEmpty()) << "errors: " << errors().toStdString();
    // The viewer comes a second after the hand-over, after the tooltip would have come.
    const QString title = QFileInfo(movie).completeBaseName();
    std::optional<TavrilenProgram::Window> viewer;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& shown : program.windows()) {
                tooltipSeen = tooltipSeen || shown.name == "Movie saved";
                if (shown.name == title)
                    viewer = shown;
            }
            return viewer.has_value();
        },
        30000))
        << "no viewer; errors: " << errors().toStdString();
    EXPECT_FALSE(tooltipSeen) << "\"Movie saved\" came although the settings show no such tooltips";
    for (const auto& shown : program.windows())
        EXPECT_NE(shown.name, "Movie saved");
    // Closed without a delivery: the fresh recording is removed from the movie folder.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", viewer->id, "key", "ctrl+w"}));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(movie); }, 10000)) << movie.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// The visible entries of the recorder's tray menu.
QStringList recorderMenu(const QString& item)
{
    QStringList labels;
    for (const auto& entry : TestTrayHost::menu(item))
        if (entry.visible && !entry.separator)
            labels << entry.label;
    return labels;
}

TEST_F(RecorderOptionsSmokeTest, ARecordingThatCannotBeWrittenIsToldAndTheFrameWaitsForTheNextStart)
{
    // Where the movie folder should be, a file: no movie can be written there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(TRFolders::movieDir()).absolutePath()));
    QFile blocker(TRFolders::movieDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0);
    blocker.close();
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone}, {"Framerate", 15}}}}));
    startInTray();
    const QString item = recordVideo();
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(settledFrame().has_value());
    ASSERT_TRUE(waitUntil([&] { return recorderMenu(item).contains("Start Recording"); }, 10000));
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    EXPECT_TRUE(notices.waitFor("Video recording failed", 30000)) << notices.describe().toStdString();
    // The frame waits for a start again: its menu offers it, and the counter stands at zero.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList menu = recorderMenu(item);
            return menu.contains("Start Recording") && !menu.contains("Finish Recording");
        },
        10000))
        << recorderMenu(item).join(", ").toStdString();
    EXPECT_TRUE(program.waitForWindow("Record", 5000).has_value()) << "the frame went";
    EXPECT_EQ(TestTrayHost::toolTipTitle(item), "00:00");
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace recorder_options
