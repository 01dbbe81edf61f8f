// The shipped program's text tool, typed into as a user types: right-to-left text comes out in
// its reading order in the saved image, and a text pasted with Ctrl+V goes into the text.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <string>
#include <vector>

namespace editor_text_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorTextSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
};

// The runs of columns holding ink, left to right, as [first, last] columns.
std::vector<std::pair<int, int>> inkRuns(const QImage& image)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        bool ink = false;
        for (int y = 0; x < image.width() && y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 80;
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            runs.emplace_back(start, x - 1);
            start = -1;
        }
    }
    return runs;
}

TEST_F(EditorTextSmokeTest, HebrewTypedIntoATextIsSavedRightToLeft)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced", QJsonObject{{"Filename Template", "Smoke text"}, {"Image File Format", 1}}},
         {"Image Editor", QJsonObject{{"Primitive", "btnEditor_text"}, {"Color", "000000"}, {"Line Width", 20.0}}}}));
    startInTray();
    QImage white(480, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString path = home + "/Smoke text.png";
    ASSERT_TRUE(white.save(path, "PNG"));
    ASSERT_EQ(program.runOnce({path}), 0);
    const auto editor = program.waitForWindow("Smoke text");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(800);

    // A click on the image starts a text; vav (narrow) is typed first, then shin (wide).
    const QPoint at = editor->geometry.center() - QPoint(60, 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", editor->id, "mousemove",
                                            QString::number(at.x()), QString::number(at.y()), "sleep", "0.3",
                                            "click", "1", "sleep", "0.5"}),
              0);
    // Typed on the Hebrew keyboard a Hebrew writer uses; the desktop gets its usual one back.
    ASSERT_EQ(QProcess::execute("setxkbmap", {"il"}), 0);
    struct KeyboardBack {
        ~KeyboardBack() { QProcess::execute("setxkbmap", {"us"}); }
    } keyboardBack;
    tavrilen::test::runEventsFor(500);
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "150", QStringLiteral(u"\u05D5\u05E9")}), 0);
    tavrilen::test::runEventsFor(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS)
                                                         + "/smoke-editor-hebrew-typing.png");
    ASSERT_EQ(QProcess::execute("setxkbmap", {"us"}), 0);
    tavrilen::test::runEventsFor(500);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+s"}), 0);
    const auto panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value()) << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", panel->id, "key", "Return"}), 0);
    const QStringList files = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(files.size(), 1) << errors().toStdString();
    const QImage saved = QImage(files[0]).convertToFormat(QImage::Format_RGB32);
    saved.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-hebrew-text.png");

    // Read right to left: the first letter typed stands on the right.
    const auto runs = inkRuns(saved);
    std::string found;
    for (const auto& run : runs)
        found += " [" + std::to_string(run.first) + "," + std::to_string(run.second) + "]";
    ASSERT_EQ(runs.size(), 2u) << "expected two letters' ink, found" << found;
    const int left = runs[0].second - runs[0].first + 1;
    const int right = runs[1].second - runs[1].first + 1;
    EXPECT_GT(left, right * 3 / 2) << "shin (wide) should stand left of vav (narrow): widths " << left << " and "
                                   << right;
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorTextSmokeTest, ATextPastedWithCtrlVGoesIntoTheTextBeingTyped)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced",
          QJsonObject{{"Filename Template", "Smoke paste"}, {"Image File Format", 1}, {"Always Save", true}}},
         {"Image Editor", QJsonObject{{"Primitive", "btnEditor_text"}, {"Color", "000000"}, {"Line Width", 20.0}}}}));
    startInTray();
    QImage white(480, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString path = home + "/Smoke paste.png";
    ASSERT_TRUE(white.save(path, "PNG"));
    ASSERT_EQ(program.runOnce({path}), 0);
    const auto editor = program.waitForWindow("Smoke paste");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const QRect area(editor->geometry.center() - QPoint(200, 60), QSize(400, 120));
    const auto dark = [&] {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 .toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += qGray(shown.pixel(x, y)) < 80;
        return count;
    };
    // The picture is shown: the middle of the editor is white.
    ASSERT_TRUE(waitUntil([&] { return dark() == 0; }, 10000));

    // A click starts a text: its caret shows.
    const QPoint at = area.center() - QPoint(150, 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", editor->id, "mousemove",
                                            QString::number(at.x()), QString::number(at.y()), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return dark() > 0; }, 10000)) << errors().toStdString();
    const int caret = dark();

    // Text copied in another program (here the test), a colour's name among other things.
    QGuiApplication::clipboard()->setText(QStringLiteral("#1f63be"));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+v"}), 0);
    EXPECT_TRUE(waitUntil([&] { return dark() > caret + 200; }, 10000))
        << "no text pasted; errors: " << errors().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+s"}), 0);
    // Beside the picture as it was opened (with "Always Save" on, an opened image is kept as a
    // capture is), the one with the text.
    QStringList files = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 2);
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(files.size(), 2) << errors().toStdString();
    ASSERT_TRUE(files.removeOne(TRFolders::defaultSaveDir() + "/Smoke paste.png")) << files.join(", ").toStdString();
    const QImage saved = QImage(files[0]).convertToFormat(QImage::Format_RGB32);
    saved.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-pasted-text.png");
    // The seven characters in the text's black, the drawing colour unchanged by the paste.
    EXPECT_GE(inkRuns(saved).size(), 5u);
    int blue = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QColor c = saved.pixelColor(x, y);
            blue += std::abs(c.red() - 0x1f) + std::abs(c.green() - 0x63) + std::abs(c.blue() - 0xbe) < 60;
        }
    EXPECT_EQ(blue, 0);
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_text_smoke
