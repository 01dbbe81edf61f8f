// What a new user meets first in the shipped program's shell and capture: captures named after
// what was captured (never after the program's own windows), the magnifier's position, the
// countdown, the preferences window, the webcam window without a camera, and the commands that
// have nothing to act on.
#include "foundation/TRFolders.h"
#include "support/DragSource.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/HttpsFake.h"
#include "support/PlainDesktopFixture.h"
#include "support/PointerDrag.h"
#include "support/TestArtefacts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace new_user_shell_smoke {

using tavrilen::test::DragSource;
using tavrilen::test::runEventsFor;
using tavrilen::test::saveArtefact;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

const QColor& desktopColour = tavrilen::test::plainDesktopColour;

// Where text lies in the image: its bright pixels (white text) or its dark ones (black text).
bool isInk(QRgb pixel, bool dark)
{
    return dark ? qGray(pixel) <= 100 : qGray(pixel) >= 170;
}

QList<QPoint> inkPixels(const QImage& image, const QRect& rect, bool dark)
{
    QList<QPoint> ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (isInk(image.pixel(x, y), dark))
                ink << QPoint(x - rect.left(), y - rect.top());
    return ink;
}

// How well the text, drawn in the font, matches the best place of the screen's area: the share
// of text pixels the two have in common (1: the same). White text, or black with `dark`.
double bestMatch(const QImage& screen, const QString& text, const QFont& font, bool dark = false)
{
    const QFontMetrics metrics(font);
    QImage drawn(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
    drawn.fill(dark ? Qt::white : Qt::black);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(dark ? Qt::black : Qt::white);
        painter.drawText(QPoint(2, 2 + metrics.ascent()), text);
    }
    const QList<QPoint> glyphs = inkPixels(drawn, drawn.rect(), dark);
    const int w = screen.width();
    const int h = screen.height();
    if (glyphs.isEmpty() || drawn.width() > w || drawn.height() > h)
        return 0;
    // The lit pixels and their running sums, for the count under each place.
    std::vector<char> lit(std::size_t(w * h));
    std::vector<int> sums(std::size_t((w + 1) * (h + 1)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            lit[std::size_t(y * w + x)] = isInk(screen.pixel(x, y), dark);
            sums[std::size_t((y + 1) * (w + 1) + x + 1)]
                = lit[std::size_t(y * w + x)] + sums[std::size_t(y * (w + 1) + x + 1)]
                  + sums[std::size_t((y + 1) * (w + 1) + x)] - sums[std::size_t(y * (w + 1) + x)];
        }
    const auto litIn = [&](int x, int y, int dw, int dh) {
        return sums[std::size_t((y + dh) * (w + 1) + x + dw)] - sums[std::size_t(y * (w + 1) + x + dw)]
               - sums[std::size_t((y + dh) * (w + 1) + x)] + sums[std::size_t(y * (w + 1) + x)];
    };
    double best = 0;
    for (int dy = 0; dy + drawn.height() <= h; ++dy)
        for (int dx = 0; dx + drawn.width() <= w; ++dx) {
            const int there = litIn(dx, dy, drawn.width(), drawn.height());
            if (there == 0)
                continue;
            int common = 0;
            for (const QPoint& p : glyphs)
                common += lit[std::size_t((p.y() + dy) * w + p.x() + dx)];
            best = std::max(best, double(common) / double(glyphs.size() + there - common));
        }
    return best;
}

bool run(const QStringList& xdotool)
{
    return QProcess::execute(QStringLiteral("xdotool"), xdotool) == 0;
}

class NewUserShellSmokeTest : public tavrilen::test::PlainDesktopFixture {
protected:
    static QStringList saved(int count)
    {
        QStringList names;
        for (const QString& path : TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count))
            names << QFileInfo(path).completeBaseName();
        return names;
    }
};

// Captures taken while the program's own windows are active or under the area are named after
// what was captured, never after those windows ("Tavrilen  General …" came from the preferences).
TEST_F(NewUserShellSmokeTest, CapturesAreNeverNamedAfterTheProgramsOwnWindows)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Shot %W %R"}}}}));
    tavrilen::test::GuiTestWindow other("Notes of a user", QColor(200, 120, 40), QRect(1400, 700, 400, 300));
    ASSERT_TRUE(other.showAndWait());
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto preferences = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(preferences.has_value()) << "no preferences window";

    // The whole screen while the preferences are active; an area of the desktop beside them; an
    // area of the user's window; an area on the preferences. From the tray: the preferences hold the hot keys back
    // while they are open (a key pressed there may be one being recorded).
    ASSERT_TRUE(program.clickMenuItem("Capture Fullscreen"));
    ASSERT_EQ(saved(1).size(), 1) << errors().toStdString();
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    // At a hand's pace: two presses within half a second are a double click, which cancels.
    ASSERT_TRUE(run({"mousemove", "40", "40", "sleep", "0.6", "mousedown", "1", "mousemove", "90", "90", "mousemove",
                     "140", "140", "mouseup", "1"}));
    ASSERT_EQ(saved(2).size(), 2) << saved(2).join(" | ").toStdString() << "; errors: " << errors().toStdString();
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(run({"mousemove", "1450", "750", "sleep", "0.6", "mousedown", "1", "mousemove", "1500", "800",
                     "mousemove", "1550", "850", "mouseup", "1"}));
    ASSERT_EQ(saved(3).size(), 3) << saved(3).join(" | ").toStdString() << "; errors: " << errors().toStdString();
    const QRect shown = preferences->geometry;
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    const QPoint from = shown.center() - QPoint(60, 40);
    ASSERT_TRUE(run({"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.6", "mousedown",
                     "1", "mousemove", QString::number(from.x() + 60), QString::number(from.y() + 40), "mousemove",
                     QString::number(from.x() + 120), QString::number(from.y() + 80), "mouseup", "1"}));
    const QStringList names = saved(4);
    ASSERT_EQ(names.size(), 4) << names.join(" | ").toStdString() << "; errors: " << errors().toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(name.contains("General") || name.contains("  ")) << name.toStdString();
    EXPECT_EQ(names.filter("Shot Notes of a user ").size(), 1) << names.join(" | ").toStdString();
    EXPECT_EQ(names.filter("Shot Tavrilen ").size(), 3) << names.join(" | ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// The magnifier of an area selection tells where the pointer is as a position counted from the
// screen's top-left corner, "400, 300" at (400, 300) (it read "400 x 779": Y from the bottom,
// written like a size).
TEST_F(NewUserShellSmokeTest, TheMagnifierTellsThePointersPositionFromTheTopLeftCorner)
{
    startInTray();
    ASSERT_TRUE(run({"mousemove", "390", "290"}));
    ASSERT_TRUE(press("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(run({"mousemove", "400", "300"}));
    // The readout's font as the overlay's texts are set: its size in points of the overlay.
    QFont font(QStringLiteral("Lucida Grande"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5 * 72.0 / 96.0);
    // Right of the pointer and below it lie the magnifier and its readout.
    const QRect around(400, 300, 260, 200);
    // It reads so, better than what lies a row off or what it read before.
    const QStringList others = {"400, 299", "400, 301", "400 x 779", "400 x 780"};
    QString scores;
    const bool shown = waitUntil(
        [&] {
            const QImage shot = grab(around);
            const double position = bestMatch(shot, "400, 300", font);
            scores = QStringLiteral("\"400, 300\": %1").arg(position);
            bool best = position >= 0.7;
            for (const QString& other : others) {
                const double score = bestMatch(shot, other, font);
                scores += QStringLiteral(", \"%1\": %2").arg(other).arg(score);
                best = best && score < position;
            }
            return best;
        },
        10000);
    saveArtefact(grab(QRect(300, 200, 460, 400)), "new-user-magnifier-position");
    EXPECT_TRUE(shown) << "the readout does not say \"400, 300\": " << scores.toStdString();
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(program.quitFromMenu());
}

// The box that the pixels passing the test fill within the image's rectangle.
QRect boxWhere(const QImage& image, const QRect& within, const std::function<bool(const QColor&)>& test)
{
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool isDesktop(const QColor& c)
{
    return std::abs(c.red() - desktopColour.red()) <= 12 && std::abs(c.green() - desktopColour.green()) <= 12
           && std::abs(c.blue() - desktopColour.blue()) <= 12;
}

// The delayed capture's countdown shows whole near the screen's top-left corner (its disc's top
// row was cut), and the selection's hint box leaves room round its text ("seconds" touched the
// box's edge).
TEST_F(NewUserShellSmokeTest, TheCountdownShowsWholeAndTheHintBoxHasRoomAroundItsText)
{
    startInTray();
    EXPECT_EQ(program.runOnce({"--action", "Capture Fullscreen Delayed"}), 0);
    const QRect corner(0, 0, 120, 120);
    QRect disc;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = grab(corner);
            disc = boxWhere(shot, shot.rect(), [](const QColor& c) { return !isDesktop(c); });
            return disc.width() >= 40;
        },
        10000))
        << "no countdown near the corner";
    saveArtefact(grab(corner), "new-user-countdown");
    // Round, as wide as high, and off the screen's edges.
    EXPECT_LE(std::abs(disc.width() - disc.height()), 1) << disc.width() << " x " << disc.height();
    EXPECT_GE(disc.top(), 5);
    EXPECT_GE(disc.left(), 5);
    // Cancelled from its own disc, as a user does: the pointer onto it, a click (and another when
    // the first came before the disc knew the pointer was there).
    const auto gone = [&] {
        const QImage shot = grab(corner);
        return boxWhere(shot, shot.rect(), [](const QColor& c) { return !isDesktop(c); }).isEmpty();
    };
    const QString x = QString::number(disc.center().x());
    const QString y = QString::number(disc.center().y());
    bool cancelled = false;
    for (int attempt = 0; attempt < 5 && !cancelled; ++attempt) {
        ASSERT_TRUE(run({"mousemove", x, y, "mousemove_relative", "1", "1", "sleep", "0.2", "click", "1"}));
        cancelled = waitUntil(gone, 1000);
    }
    ASSERT_TRUE(cancelled) << "a click on the countdown did not cancel it";

    // The hint of an area selection, left of the pointer and above it.
    ASSERT_TRUE(run({"mousemove", "900", "600"}));
    ASSERT_TRUE(press("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(run({"mousemove", "1000", "620"}));
    const QRect around(300, 300, 700, 320);
    QRect box, text;
    const auto padded = [&] {
        const QImage shot = grab(around);
        box = boxWhere(shot, shot.rect(),
                       [](const QColor& c) { return c.red() >= 190 && c.green() >= 190 && c.blue() >= 190; });
        if (box.width() < 100)
            return false;
        text = boxWhere(shot, box, [](const QColor& c) { return qGray(c.rgb()) < 100; });
        return !text.isEmpty() && text.left() - box.left() >= 4 && box.right() - text.right() >= 4
               && text.top() - box.top() >= 3 && box.bottom() - text.bottom() >= 3;
    };
    const bool roomy = waitUntil(padded, 10000);
    saveArtefact(grab(around), "new-user-selection-hint");
    EXPECT_TRUE(roomy) << "text " << text.x() << "," << text.y() << " " << text.width() << "x" << text.height()
                       << " in the box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(program.quitFromMenu());
}

// The preferences window keeps its place through pane changes (it crept 4 px right at each),
// closes on Escape, and shows a value changed in settings.json by another program while it is
// open (the program took the value, the window kept showing the old one).
TEST_F(NewUserShellSmokeTest, ThePreferencesKeepTheirPlaceCloseOnEscapeAndShowAnOutsideEdit)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}}}));
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    auto window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value()) << "no preferences window";
    const QRect first = TavrilenProgram::clientArea(window->id);
    // A button of the toolbar by its place in the row (General, Advanced, Interface, Hotkeys,
    // Fonts, Account, Feedback), clicked as the hand does.
    const auto choose = [&](int index, const QString& title) {
        return run({"mousemove", "--window", window->id, QString::number(8 + index * 74 + 36), "32", "sleep", "0.2",
                    "click", "1"})
               && program.waitForWindow("Tavrilen | " + title).has_value();
    };
    const QList<QPair<int, QString>> panes
        = {{1, "Advanced"}, {2, "Interface"}, {3, "Hotkeys"}, {4, "Fonts"}, {6, "Feedback"}, {0, "General"}};
    for (const auto& [index, title] : panes) {
        ASSERT_TRUE(choose(index, title)) << title.toStdString();
        const QRect now = TavrilenProgram::clientArea(window->id);
        EXPECT_EQ(now.topLeft(), first.topLeft()) << "after " << title.toStdString();
    }
    saveArtefact(grab(TavrilenProgram::clientArea(window->id)), "new-user-preferences-general");

    // Escape closes it; it opens again where it was.
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !program.waitForWindow("Tavrilen | General", 50); }, 5000))
        << "Escape did not close the preferences";
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value());

    // Another program changes the after-capture choice while the General pane shows.
    const QRect pane = TavrilenProgram::clientArea(window->id).adjusted(0, 70, 0, 0);
    // Drawn and settled: two looks alike.
    QImage before;
    ASSERT_TRUE(waitUntil([&] { return (before = grab(pane)) == grab(pane); }, 5000));
    const QString path = TRFolders::settingsDir() + "/settings.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject general = root["General"].toObject();
    general["after screenshot"] = 4;
    root["General"] = general;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); // in place, as an editor saves
    file.write(QJsonDocument(root).toJson());
    file.close();
    QImage shown;
    EXPECT_TRUE(waitUntil([&] { return (shown = grab(pane)) != before; }, 10000))
        << "the open pane still shows the value of before";
    saveArtefact(shown, "new-user-preferences-after-an-outside-edit");
    // What it shows is what the pane shows when opened anew.
    ASSERT_TRUE(choose(1, "Advanced"));
    ASSERT_TRUE(choose(0, "General"));
    EXPECT_TRUE(waitUntil([&] { return grab(pane) == shown; }, 5000)) << "the pane showed another value";
    EXPECT_TRUE(program.quitFromMenu());
}

// The webcam window on a machine without a camera says so in place of the picture (a spinner
// turned for ever under the notification).
TEST_F(NewUserShellSmokeTest, TheWebcamWindowWithoutACameraSaysSoInPlaceOfThePicture)
{
    const QString list = home + QStringLiteral("/no-cameras.json");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[]");
    file.close();
    program.setExtraEnvironment({"TAVRILEN_TEST_CAMERAS=" + list});
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Webcam"}), 0);
    const auto window = program.waitForWindow("Webcamera");
    ASSERT_TRUE(window.has_value()) << "no webcam window";
    EXPECT_TRUE(notices.waitFor("No camera is connected")) << notices.describe().toStdString();
    // A line of words in the middle of the window (the spinner was 32 px wide), and nothing
    // turning there: two looks alike.
    const QRect client = TavrilenProgram::clientArea(window->id);
    const QRect middle(client.center() - QPoint(300, 60), QSize(600, 120));
    QRect words;
    const bool told = waitUntil(
        [&] {
            const QImage shot = grab(middle);
            words = boxWhere(shot, shot.rect(), [](const QColor& c) { return qGray(c.rgb()) >= 200; });
            return words.width() >= 150 && words.height() <= 40 && shot == grab(middle);
        },
        10000);
    saveArtefact(grab(client), "new-user-webcam-without-a-camera");
    EXPECT_TRUE(told) << "the window does not say there is no camera: " << words.width() << " x " << words.height();
    EXPECT_TRUE(program.quitFromMenu());
}

// The copy and drag formats of the Advanced pane say what they deliver: the picture as PNG (they
// said "TIFF" and delivered PNG), which is what another program pastes after a capture; the
// other two forms are files ("PNG file", "JPEG file").
TEST_F(NewUserShellSmokeTest, TheCopyFormatsSayWhatTheyDeliver)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 4}}}}));
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(run(
        {"mousemove", "--window", window->id, QString::number(8 + 1 * 74 + 36), "32", "sleep", "0.2", "click", "1"}));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Advanced").has_value());
    const QRect client = TavrilenProgram::clientArea(window->id);
    // The copy rows lie in the pane's lower half.
    const QRect rows = client.adjusted(0, client.height() / 2, 0, 0);
    const QFont font = QApplication::font();
    double said = 0, tiff = 0;
    const bool told = waitUntil(
        [&] {
            const QImage shot = grab(rows);
            said = bestMatch(shot, "PNG", font, true);
            tiff = bestMatch(shot, "TIFF", font, true);
            return said >= 0.8 && tiff < said;
        },
        10000);
    saveArtefact(grab(client), "new-user-advanced-copy-formats");
    EXPECT_TRUE(told) << "\"PNG\": " << said << ", \"TIFF\": " << tiff;
    ASSERT_TRUE(press("Escape"));

    // And PNG is what a capture leaves on the clipboard.
    ASSERT_TRUE(program.clickMenuItem("Capture Fullscreen"));
    ASSERT_TRUE(notices.waitFor("Screenshot added to clipboard")) << notices.describe().toStdString();
    const QByteArray png = TavrilenProgram::clipboard("image/png");
    EXPECT_TRUE(png.startsWith("\x89PNG")) << png.size() << " bytes";
    EXPECT_TRUE(program.quitFromMenu());
}

// The recorder's commands with nothing being recorded say so in words (they told that "Stop"
// belongs to a part that is not built yet, and logged an error).
TEST_F(NewUserShellSmokeTest, TheRecordersCommandsWithNothingRecordedSaySo)
{
    startInTray();
    for (const char* command : {"Stop", "Record/Pause"}) {
        notices.clear();
        EXPECT_EQ(program.runOnce({"--action", command}), 0);
        EXPECT_TRUE(notices.waitFor("Nothing is being recorded."))
            << command << ": " << notices.describe().toStdString();
        EXPECT_FALSE(notices.contains("not available")) << notices.describe().toStdString();
    }
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(TavrilenProgram::logNames("error.log").contains("Action not available")) << errors().toStdString();
}

// "Tavrilen Storage" opens the maker's site in the browser while the site answers, and tells the
// user when it does not (the browser got a page that could not load); "Contact Support" opens the
// feedback form and tells that a message cannot go while the maker's service does not answer.
TEST_F(NewUserShellSmokeTest, StorageAndContactSupportTellWhenTheMakersSiteCannotBeReached)
{
    auto site = std::make_unique<tavrilen::test::HttpsFake>(tavrilen::test::HttpsFake::Scheme::PlainHttp);
    ASSERT_TRUE(site->isRunning());
    const QUrl siteAddress = site->url();
    // Nothing listens where the maker's service is said to be.
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:1"));
    const QString opened = home + "/opened-links";
    const QString browser = home + "/browser";
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(opened).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program.setExtraEnvironment(
        {"BROWSER=" + browser, "TAVRILEN_ENDPOINTS="
                                   + tavrilen::test::HttpsFake::writeEndpointsFile(
                                       home + "/endpoints", {{"maker.site", siteAddress}, {"maker.api", nowhere}},
                                       tavrilen::test::HttpsFake::Trust::None)});
    const auto links = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    startInTray();

    // The site answers: the browser gets the list of uploads.
    ASSERT_TRUE(program.clickMenuItem("Tavrilen Storage"));
    ASSERT_TRUE(waitUntil([&] { return !links().isEmpty(); }, 10000)) << "no browser was asked";
    EXPECT_EQ(links(), QStringList{siteAddress.toString() + "/list"});
    // The site goes away: the user hears it, and no browser is sent there.
    site.reset();
    ASSERT_TRUE(program.clickMenuItem("Tavrilen Storage"));
    EXPECT_TRUE(notices.waitFor("The Tavrilen site cannot be reached (" + siteAddress.toString() + "/list"))
        << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("nothing was opened")) << notices.describe().toStdString();
    EXPECT_EQ(links().size(), 1) << links().join(", ").toStdString();

    // The feedback form opens, and says its message cannot go now.
    ASSERT_TRUE(program.clickMenuItem("Contact Support"));
    EXPECT_TRUE(program.waitForWindow("Tavrilen | Feedback").has_value());
    EXPECT_TRUE(notices.waitFor("a message written here cannot be sent until it can"))
        << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// A drop on the drop zone is answered with a sign that it was taken: the panel closes under the
// drop, and "Drop taken" shows under the tray icon (nothing showed until the upload ended).
TEST_F(NewUserShellSmokeTest, ADropOnTheDropZoneIsAnsweredWithASignThatItWasTaken)
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/dropped.png", "PNG"));
    startInTray();
    DragSource file([&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(home + "/dropped.png")});
        return data;
    });
    ASSERT_TRUE(file.showOnScreen());
    ASSERT_TRUE(program.clickMenuItem("Drop Zone…"));
    const auto zone = program.waitForWindow("Drop Zone");
    ASSERT_TRUE(zone.has_value()) << "no drop zone";
    // Onto its first row, "Open in editor...".
    const QPoint from = file.mapToGlobal(QPoint(80, 60));
    const QPoint editorRow = zone->geometry.topLeft() + QPoint(60, 14);
    ASSERT_TRUE(tavrilen::test::dragWithPointer({from, from + QPoint(20, 20), editorRow - QPoint(5, 0), editorRow}));
    EXPECT_TRUE(program.waitForWindow("Drop taken").has_value()) << "no sign of the drop";
    // And the picture opens in the editor, under its file's name.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.name.startsWith("dropped"))
                    return true;
            return false;
        },
        15000))
        << "the dropped picture is not in the editor";
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace new_user_shell_smoke
