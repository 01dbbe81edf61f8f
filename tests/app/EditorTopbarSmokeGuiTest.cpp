// The shipped program's editor window with its drawn title bar: the title typed into the bar's
// title field and the type picked beside it name the saved file, and a drag on the bar moves the
// window.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <optional>

namespace editor_topbar_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorTopbarSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }
    static QImage grab(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static bool near(const QColor& a, const QColor& b, int tolerance)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    static bool click(const QPoint& at)
    {
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
    }
    // A white picture handed to the running program, which opens it in the editor titled by its name.
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title)
    {
        QImage white(240, 160, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = home + "/" + title + ".png";
        if (!white.save(path, "PNG") || program.runOnce({path}) != 0)
            return std::nullopt;
        return program.waitForWindow(title);
    }
    // Where the file-type selector shows in the title bar: the title field and the selector make
    // one dark field from x 212 on, joined by a dark line; a row above their texts is followed to
    // the field's right end, and the selector is the last 40 points of it.
    static std::optional<QPoint> selectorCentre(const TavrilenProgram::Window& editor)
    {
        const QImage bar = grab(QRect(editor.geometry.topLeft(), QSize(editor.geometry.width(), 32)));
        const QColor field(0x2b, 0x2c, 0x31);
        if (!near(bar.pixelColor(230, 7), field, 10))
            return std::nullopt;
        int x = 230;
        // Past the one-point joint between the field and the selector.
        const QColor joint(0x1b, 0x1b, 0x1b);
        while (x + 1 < bar.width()
               && (near(bar.pixelColor(x + 1, 7), field, 10) || near(bar.pixelColor(x + 1, 7), joint, 10)))
            ++x;
        return editor.geometry.topLeft() + QPoint(x - 20, 16);
    }
};

TEST_F(EditorTopbarSmokeTest, ATitleTypedInTheBarAndTheTypePickedBesideItNameTheSavedFile)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced",
          QJsonObject{{"Filename Template", "Smoke title"}, {"Image File Format", 1}, {"Always Save", true}}}}));
    startInTray();
    const auto editor = openInEditor("Smoke title");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));
    tavrilen::test::runEventsFor(300);

    // The title field: right of the add-screenshot button, in the middle of the bar.
    ASSERT_TRUE(click(editor->geometry.topLeft() + QPoint(300, 16)));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "Renamed shot"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const auto renamed = program.waitForWindow("Renamed shot", 5000);
    ASSERT_TRUE(renamed.has_value()) << "the window keeps its old name";

    // The selector beside it: its list opens, and "jpg" (one up from "png") is picked.
    const std::optional<QPoint> selector = selectorCentre(*renamed);
    ASSERT_TRUE(selector.has_value()) << "no file type in the title bar";
    ASSERT_TRUE(click(*selector));
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(xdotool({"key", "Up", "sleep", "0.2", "key", "Return"}));
    tavrilen::test::runEventsFor(300);
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    grab(renamed->geometry).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-topbar-renamed.png");
#endif

    ASSERT_TRUE(xdotool({"windowactivate", "--sync", renamed->id, "key", "--clearmodifiers", "ctrl+s"}));
    const QStringList files = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "Renamed shot.*", 1);
    ASSERT_EQ(files, QStringList{TRFolders::defaultSaveDir() + "/Renamed shot.jpg"}) << errors().toStdString();
    // Besides it, the file as it was opened: with "Always Save" on an opened image is kept as a
    // capture is.
    EXPECT_EQ(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files),
              (QStringList{"Renamed shot.jpg", "Smoke title.png"}));
    // JPEG data, the picture as it was opened.
    QFile saved(files[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.read(3) == QByteArray("\xff\xd8\xff", 3));
    EXPECT_EQ(QImage(files[0]).size(), QSize(240, 160));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorTopbarSmokeTest, TheWindowHasTheDrawnTitleBarAndADragOnItMovesTheWindow)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke move"}}}}));
    startInTray();
    const auto editor = openInEditor("Smoke move");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));
    tavrilen::test::runEventsFor(300);

    // No frame of the desktop's: the window's first rows are the drawn bar, dark grey, with the
    // red close light at its left (grey while another window is active, so it is waited for).
    QImage shot;
    QColor bar, close;
    const bool drawn = waitUntil(
        [&] {
            shot = grab(editor->geometry);
            bar = shot.pixelColor(204, 3);
            close = shot.pixelColor(5 + 2 + 7, 10 + 7);
            return bar.red() < 90 && bar.green() < 90 && bar.blue() < 100 && std::abs(bar.red() - bar.blue()) < 20
                   && close.red() > 200 && close.green() < 120;
        },
        5000);
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    shot.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-topbar.png");
#endif
    EXPECT_TRUE(drawn) << "bar " << bar.name().toStdString() << ", close light " << close.name().toStdString();

    // A drag on the bar's empty part between the add-screenshot button and the title field.
    const QPoint grabAt = editor->geometry.topLeft() + QPoint(204, 16);
    QStringList drag
        = {"mousemove", QString::number(grabAt.x()), QString::number(grabAt.y()), "sleep", "0.2", "mousedown", "1"};
    for (int step = 1; step <= 6; ++step)
        drag << "mousemove" << QString::number(grabAt.x() + 15 * step) << QString::number(grabAt.y() + 10 * step)
             << "sleep"
             << "0.05";
    drag << "mouseup"
         << "1";
    ASSERT_TRUE(xdotool(drag));
    std::optional<TavrilenProgram::Window> moved;
    ASSERT_TRUE(waitUntil(
        [&] {
            moved = program.waitForWindow("Smoke move", 1000);
            return moved && moved->geometry.topLeft() != editor->geometry.topLeft();
        },
        5000))
        << "the window stayed where it was";
    EXPECT_NEAR(moved->geometry.x() - editor->geometry.x(), 90, 4);
    EXPECT_NEAR(moved->geometry.y() - editor->geometry.y(), 60, 4);
    EXPECT_EQ(moved->geometry.size(), editor->geometry.size());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorTopbarSmokeTest, ZoomedPastTheWindowTheCanvasShowsScrollBarsWithKnobsInTheMiddle)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke scroll"}}}}));
    startInTray();
    const auto editor = openInEditor("Smoke scroll");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));
    // Eight steps of 1.2 make the white picture about four times as large as the canvas is wide.
    QStringList zoom{"key", "--delay", "60"};
    for (int step = 0; step < 8; ++step)
        zoom << "ctrl+equal";
    ASSERT_TRUE(xdotool(zoom));
    // Over the white picture the knobs are grey; the track beside them is not drawn. The
    // horizontal knob lies along the canvas's bottom edge (above the 38-point bottom bar), the
    // vertical one along its right edge, both about their middles after a zoom about the centre.
    const int w = editor->geometry.width();
    const int h = editor->geometry.height();
    const QPoint hKnob(w / 2 - 10, h - 38 - 6), hTrack(4, h - 38 - 6);
    const QPoint vKnob(w - 6, h / 2 + 10);
    QImage shot;
    const bool shown = waitUntil(
        [&] {
            shot = grab(editor->geometry);
            return shot.pixelColor(hKnob).red() < 200 && shot.pixelColor(hTrack).red() > 240
                   && shot.pixelColor(vKnob).red() < 200;
        },
        10000);
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    shot.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-scroll-bars.png");
#endif
    EXPECT_TRUE(shown) << "knob " << shot.pixelColor(hKnob).name().toStdString() << ", track "
                       << shot.pixelColor(hTrack).name().toStdString() << ", vertical knob "
                       << shot.pixelColor(vKnob).name().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_topbar_smoke
