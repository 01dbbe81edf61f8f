// The shipped program's editor cropping and resizing by typed sizes, as a user does it: a
// picture opened in the editor, the crop or resize button of the bottom bar clicked, a size typed
// over the one the panel shows, Return, then Ctrl+S; the saved file has the typed size. And the
// colour panel's "Image shadow" ticked: the saved file is ten points larger.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

namespace editor_redim_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorRedimSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

    // A white picture of this size handed to the running program, which opens it in the editor
    // titled by its name; the editor's window.
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title, const QSize& size)
    {
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = home + "/" + title + ".png";
        if (!white.save(path, "PNG") || program.runOnce({path}) != 0)
            return std::nullopt;
        return program.waitForWindow(title);
    }
    static QJsonObject editorSettings(const QString& title)
    {
        return QJsonObject{{"General", QJsonObject{{"after screenshot", 0}}},
                           {"Advanced", QJsonObject{{"Filename Template", title}, {"Image File Format", 1}}}};
    }
    // A button of the bottom bar, by its left edge in the bar (the bar spans the window's foot).
    static bool clickBottomBar(const TavrilenProgram::Window& editor, int buttonLeft)
    {
        const QPoint at(editor.geometry.left() + buttonLeft + 16, editor.geometry.bottom() - 6 - 12);
        return xdotool({"windowactivate", "--sync", editor.id, "mousemove", QString::number(at.x()),
                        QString::number(at.y()), "sleep", "0.3", "click", "1", "sleep", "0.5"});
    }
    // Types the size into the panel's field that has the keyboard, then Return and Ctrl+S; the
    // size of the file saved.
    QSize typeSizeAndSave(const QString& title, const QString& typed)
    {
        if (!xdotool({"type", "--delay", "80", typed}) || !xdotool({"sleep", "0.3", "key", "Return", "sleep", "0.5"}))
            return {};
        return save(title);
    }
    // Ctrl+S and Return in the save panel; the size of the file saved.
    QSize save(const QString& title)
    {
        if (!TavrilenProgram::pressKeys("ctrl+s"))
            return {};
        const auto panel = program.waitForWindow("Choose path to save");
        if (!panel)
            return {};
        tavrilen::test::runEventsFor(500);
        if (!xdotool({"windowactivate", "--sync", panel->id, "key", "--clearmodifiers", "Return"}))
            return {};
        const QStringList files = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
        if (files != QStringList{TRFolders::defaultSaveDir() + "/" + title + ".png"})
            return {};
        return QImage(files[0]).size();
    }
};

TEST_F(EditorRedimSmokeTest, ACropToATypedWidthSavesAnImageOfThatWidth)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke crop")));
    startInTray();
    const auto editor = openInEditor("Smoke crop", QSize(501, 150));
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    // The crop button: the panel opens with the width field ready for typing.
    ASSERT_TRUE(clickBottomBar(*editor, 438));
    EXPECT_EQ(typeSizeAndSave("Smoke crop", "200"), QSize(200, 150)) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorRedimSmokeTest, AResizeToATypedWidthSavesAnImageOfThatSizeInProportion)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke resize")));
    startInTray();
    const auto editor = openInEditor("Smoke resize", QSize(400, 200));
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(clickBottomBar(*editor, 470));
    EXPECT_EQ(typeSizeAndSave("Smoke resize", "100"), QSize(100, 50)) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorRedimSmokeTest, WithImageShadowTickedTheSavedImageIsTenPointsLargerWithClearCorners)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke shadow")));
    startInTray();
    const auto editor = openInEditor("Smoke shadow", QSize(240, 160));
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    // The colour button at the bar's left opens the colour panel above the bar; its "Image
    // shadow" box lies 83 points above the panel's foot.
    ASSERT_TRUE(clickBottomBar(*editor, 8));
    const QPoint box(editor->geometry.left() + 8 + 9, editor->geometry.bottom() - 38 - 83 - 9);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(box.x()), QString::number(box.y()), "sleep", "0.3", "click", "1",
                         "sleep", "0.5"}));
    const QSize saved = save("Smoke shadow");
    EXPECT_EQ(saved, QSize(250, 170)) << errors().toStdString();
    if (saved == QSize(250, 170)) {
        const QImage image(TRFolders::defaultSaveDir() + "/Smoke shadow.png");
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(image.pixelColor(125, 85), QColor(Qt::white));
    }
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_redim_smoke
