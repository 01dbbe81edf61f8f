// What a new user meets first in the shipped program's editor: a full-screen capture fitted to the
// window it opens in, a text kept when Escape ends its typing (and undone by a Ctrl+Z typed right
// after, even ahead of a busy editor), the editor opened by its hot key and its tray item on the
// very first run, and a copy-only capture that leaves the editor alone.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/PlainDesktopFixture.h"
#include "support/TestArtefacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <string>

namespace new_user_editor_smoke {

using tavrilen::test::runEventsFor;
using tavrilen::test::saveArtefact;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

const QColor& desktopColour = tavrilen::test::plainDesktopColour;

bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The rectangle of the colour around the point (its runs across and down through it).
QRect blockAround(const QImage& image, const QPoint& point, const QColor& colour)
{
    if (!near(image.pixelColor(point), colour))
        return QRect();
    int left = point.x(), right = point.x(), top = point.y(), bottom = point.y();
    while (left > 0 && near(image.pixelColor(left - 1, point.y()), colour))
        --left;
    while (right + 1 < image.width() && near(image.pixelColor(right + 1, point.y()), colour))
        ++right;
    while (top > 0 && near(image.pixelColor(point.x(), top - 1), colour))
        --top;
    while (bottom + 1 < image.height() && near(image.pixelColor(point.x(), bottom + 1), colour))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// How far pixels of the colour run without a break through the point, across and down: the
// picture's size in the window, whatever the window's rounded corners let through.
QSize runThrough(const QImage& image, const QPoint& point, const QColor& colour)
{
    const QRect block = blockAround(image, point, colour);
    return block.isNull() ? QSize() : block.size();
}

// Pixels of the rectangle that are not of the colour.
int inkIn(const QImage& image, const QRect& rect, const QColor& colour)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += near(image.pixelColor(x, y), colour, 40) ? 0 : 1;
    return ink;
}

// The names of the files the process maps.
QStringList mappedFiles(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && !names.contains(QFileInfo(QString::fromUtf8(line.mid(slash))).fileName()))
            names << QFileInfo(QString::fromUtf8(line.mid(slash))).fileName();
    }
    return names;
}

bool run(const QStringList& xdotool)
{
    return QProcess::execute(QStringLiteral("xdotool"), xdotool) == 0;
}

class NewUserEditorSmokeTest : public tavrilen::test::PlainDesktopFixture {
protected:
    // An area of 201 × 151 captured with the hot key and a quick drag.
    bool captureArea() const
    {
        return press("ctrl+alt+5") && waitForOverlay()
               && run({"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "300",
                       "250", "mouseup", "1"});
    }

    static inline const QColor paper{255, 255, 190};

    // Pixels of the captured paper on screen that are not the paper's colour.
    static int inkOnPaper(const QRect& onScreen)
    {
        return inkIn(grab(onScreen), QRect(QPoint(), onScreen.size()), paper);
    }

    // A capture of a plain paper in the editor, the text tool chosen with its key, a click into the
    // picture and "Hello" typed, still being typed: where the picture is on screen.
    std::optional<QRect> typeHelloIntoACapture()
    {
        const auto failed = [](const std::string& why) {
            ADD_FAILURE() << why;
            return std::optional<QRect>();
        };
        if (!TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                             {"Advanced", QJsonObject{{"Filename Template", "Smoke text"}}},
                                             {"Image Editor", QJsonObject{{"Color", "0000FF"}}}}))
            return failed("the settings were not written");
        m_paper = std::make_unique<tavrilen::test::GuiTestWindow>("Paper", paper, QRect(50, 50, 400, 300));
        if (!m_paper->showAndWait())
            return failed("the paper window does not show");
        startInTray();
        if (!captureArea())
            return failed("the area was not captured");
        const auto editor = program.waitForWindow("Smoke text", 15000);
        if (!editor)
            return failed("no editor window; errors: " + errors().toStdString());
        const QRect client = TavrilenProgram::clientArea(editor->id);
        QRect picture;
        if (!waitUntil(
                [&] {
                    const QImage shot = grab(client);
                    picture = blockAround(shot, QPoint(shot.width() / 2, shot.height() / 2), paper);
                    return picture.width() >= 190 && picture.height() >= 140;
                },
                10000))
            return failed("the capture is not in the editor: " + std::to_string(picture.width()) + " x "
                          + std::to_string(picture.height()));
        const QRect onScreen = picture.translated(client.topLeft());
        if (inkOnPaper(onScreen) >= 10)
            return failed("the capture is not plain: " + std::to_string(inkOnPaper(onScreen)));

        if (!press("ctrl+6"))
            return failed("the text tool's key was not pressed");
        const QPoint at = onScreen.topLeft() + QPoint(30, 50);
        if (!run({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
            || !run({"type", "--delay", "30", "Hello"}))
            return failed("the click and the word were not typed");
        if (!waitUntil([&] { return inkOnPaper(onScreen) > 150; }, 5000)) {
            // Where the text went, if anywhere: the whole editor as it shows.
            saveArtefact(grab(TavrilenProgram::clientArea(editor->id)), "new-user-typed-text-not-shown");
            return failed("the typed text does not show: " + std::to_string(inkOnPaper(onScreen)));
        }
        return onScreen;
    }

private:
    std::unique_ptr<tavrilen::test::GuiTestWindow> m_paper;
};

// A capture of the whole 1920 × 1080 screen opens in a window a little smaller than the screen:
// the picture fills that window along one side. It was drawn at 29 % once the editor had shown a
// small capture before: the window grew while hidden, and the picture was fitted to its old size.
// View ▸ Fit to Window fits it again after a zoom.
TEST_F(NewUserEditorSmokeTest, AFullScreenCaptureIsFittedToTheWindowItOpensInAndFitToWindowFitsItAgain)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke fit"}}}}));
    startInTray();
    // A small area first, in the editor at its smallest; closed with File ▸ Close.
    ASSERT_TRUE(captureArea());
    ASSERT_TRUE(program.waitForWindow("Smoke fit", 15000).has_value());
    ASSERT_TRUE(press("ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return !program.waitForWindow("Smoke fit", 50); }, 5000));
    ASSERT_TRUE(press("ctrl+alt+6"));
    const auto editor = program.waitForWindow("Smoke fit", 15000);
    ASSERT_TRUE(editor.has_value()) << "no editor window; errors: " << errors().toStdString();
    const QRect client = TavrilenProgram::clientArea(editor->id);
    ASSERT_GT(client.width(), 1000) << "the editor did not open large for a large image";

    // The picture is the desktop's colour; around it the canvas shows its own background.
    // Measured across near the canvas's top and down near its left.
    const auto picture = [&] {
        const QImage shot = grab(client);
        const QSize across = runThrough(shot, QPoint(shot.width() / 2, 90), desktopColour);
        const QSize down = runThrough(shot, QPoint(shot.width() / 6, shot.height() / 2), desktopColour);
        return QSize(across.width(), down.height());
    };
    // Fitted: it reaches across the canvas along one side (the bars take 140 px of the window's
    // height at most) and shows the canvas beside it along the other.
    const auto fitted
        = [&](const QSize& box) { return box.height() >= client.height() - 140 && box.width() <= client.width() - 40; };
    QSize first;
    const bool fits = waitUntil([&] { return fitted(first = picture()); }, 10000);
    saveArtefact(grab(client), "new-user-full-screen-capture-in-the-editor");
    ASSERT_TRUE(fits) << "the picture is " << first.width() << " x " << first.height() << " in a window of "
                      << client.width() << " x " << client.height();

    // Zoomed in, then fitted again from the menu's key.
    ASSERT_TRUE(press("ctrl+equal"));
    QSize zoomed;
    ASSERT_TRUE(waitUntil([&] { return (zoomed = picture()).width() > first.width() + 50; }, 5000))
        << "Ctrl+= did not zoom in: " << zoomed.width();
    ASSERT_TRUE(press("ctrl+shift+0"));
    QSize again;
    EXPECT_TRUE(waitUntil(
        [&] {
            again = picture();
            return std::abs(again.width() - first.width()) <= 2 && std::abs(again.height() - first.height()) <= 2;
        },
        5000))
        << "Fit to Window left the picture at " << again.width() << " x " << again.height() << ", not " << first.width()
        << " x " << first.height();
    EXPECT_TRUE(program.quitFromMenu());
}

// A text typed into a capture and ended with Escape stays in the picture (it was thrown away, and
// Ctrl+Z could not bring it back); it is one undo step, which Ctrl+Shift+Z redoes.
TEST_F(NewUserEditorSmokeTest, EscapeEndsTheTypingOfATextAndKeepsTheTextAsOneUndoStep)
{
    const std::optional<QRect> onScreen = typeHelloIntoACapture();
    ASSERT_TRUE(onScreen.has_value());
    ASSERT_TRUE(press("Escape"));

    // Ended and kept: one Ctrl+Z takes the whole word away, Ctrl+Shift+Z brings it back.
    ASSERT_TRUE(press("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return inkOnPaper(*onScreen) < 10; }, 5000))
        << "the undo left " << inkOnPaper(*onScreen);
    ASSERT_TRUE(press("ctrl+shift+z"));
    EXPECT_TRUE(waitUntil([&] { return inkOnPaper(*onScreen) > 150; }, 5000))
        << "the text Escape ended is gone for good: " << inkOnPaper(*onScreen)
        << "; errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// Escape and Ctrl+Z typed while the editor is busy (here: stopped) reach it together, and are
// carried out in their order: the text ends and is undone. Ctrl+Z was lost, the Undo item still
// disabled from while the text was typed.
TEST_F(NewUserEditorSmokeTest, EscapeAndCtrlZTypedAheadOfABusyEditorEndTheTextAndUndoIt)
{
    const std::optional<QRect> onScreen = typeHelloIntoACapture();
    ASSERT_TRUE(onScreen.has_value());
    ASSERT_TRUE(program.signal(SIGSTOP));
    const bool pressed = press("Escape") && press("ctrl+z");
    ASSERT_TRUE(program.signal(SIGCONT));
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(waitUntil([&] { return inkOnPaper(*onScreen) < 10; }, 5000))
        << "the undo typed ahead left " << inkOnPaper(*onScreen);

    // The text was kept as one undo step: Ctrl+Shift+Z brings it back.
    ASSERT_TRUE(press("ctrl+shift+z"));
    EXPECT_TRUE(waitUntil([&] { return inkOnPaper(*onScreen) > 150; }, 5000))
        << "the text is gone for good: " << inkOnPaper(*onScreen) << "; errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// The first run: no image was ever opened, no last image waits. "Show Image Editor" is offered in
// the tray, and it, the "Open Editor" hot key (Ctrl+Alt+0) and "--action "Open Editor"" open the
// editor on a blank page (they did nothing until the editor had once been opened).
TEST_F(NewUserEditorSmokeTest, OnTheFirstRunTheTrayItemTheHotKeyAndTheActionOpenTheEditorOnABlankPage)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Filename Template", "Blank %W"}}}}));
    startInTray();
    EXPECT_TRUE(menuLabels().contains("Show Image Editor")) << menuLabels().join(", ").toStdString();
    const auto opened = [&](const char* how) {
        const auto editor = program.waitForWindow("Blank Untitled", 15000);
        if (!editor) {
            QStringList names;
            for (const auto& window : program.windows())
                names << window.name;
            return ::testing::AssertionFailure() << how << " opened no editor; errors: " << errors().toStdString()
                                                 << "; windows: " << names.join(", ").toStdString();
        }
        // A white page in it.
        const QRect client = TavrilenProgram::clientArea(editor->id);
        QRect page;
        if (!waitUntil(
                [&] {
                    const QImage shot = grab(client);
                    page = blockAround(shot, QPoint(shot.width() / 2, shot.height() / 2), Qt::white);
                    return page.width() >= 600 && page.height() >= 440;
                },
                10000))
            return ::testing::AssertionFailure() << how << ": the page is " << page.width() << " x " << page.height();
        // Closed again with the menu's Close, for the next way in.
        if (!press("ctrl+w") || !waitUntil([&] { return !program.waitForWindow("Blank Untitled", 50); }, 5000))
            return ::testing::AssertionFailure() << how << ": the editor did not close";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(press("ctrl+alt+0"));
    EXPECT_TRUE(opened("Ctrl+Alt+0"));
    EXPECT_EQ(program.runOnce({"--action", "Open Editor"}), 0);
    EXPECT_TRUE(opened("--action \"Open Editor\""));
    ASSERT_TRUE(program.clickMenuItem("Show Image Editor"));
    EXPECT_TRUE(opened("Show Image Editor"));
    EXPECT_TRUE(program.quitFromMenu());
    // The blank page is nobody's work: it is not kept as the image for the next run.
    EXPECT_FALSE(QFileInfo::exists(TRFolders::stateDir() + "/last image.png"));
}

// With "Copy to clipboard" as the after-capture choice a capture is only copied: no editor is made
// for it out of sight (its library stays unloaded), and an open editor keeps its own picture (it
// was replaced by the capture, drawings and all).
TEST_F(NewUserEditorSmokeTest, ACopyOnlyCaptureLeavesTheEditorAsItIsAndMakesNoneOutOfSight)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 4}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Copied %W"}}}}));
    startInTray();
    const QString editorLibrary = QStringLiteral("libtavrilen_editor.so");
    ASSERT_TRUE(press("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("Screenshot added to clipboard")) << notices.describe().toStdString();
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), QSize(1920, 1080));
    EXPECT_FALSE(mappedFiles(program.pid()).contains(editorLibrary)) << "an editor was made for a copy";

    // The editor open on its blank page; a second copy-only capture leaves it so.
    ASSERT_TRUE(press("ctrl+alt+0"));
    const auto editor = program.waitForWindow("Copied Untitled", 15000);
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const QRect client = TavrilenProgram::clientArea(editor->id);
    const auto page = [&] {
        const QImage shot = grab(client);
        return blockAround(shot, QPoint(shot.width() / 2, shot.height() / 2), Qt::white);
    };
    ASSERT_TRUE(waitUntil([&] { return page().width() >= 600; }, 10000));
    notices.clear();
    ASSERT_TRUE(press("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("Screenshot added to clipboard")) << notices.describe().toStdString();
    QStringList names;
    for (const auto& window : program.windows())
        names << window.name;
    EXPECT_TRUE(names.contains("Copied Untitled")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.filter("Copied").size() > 1) << names.join(", ").toStdString();
    EXPECT_GE(page().width(), 600) << "the editor's page was replaced";
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace new_user_editor_smoke
