// The shipped program's editor seen from outside while the image leaves it: the tooltips of
// the bars' buttons the pointer rests on, and a drag of the handle that ends on the editor's
// own miniature, which keeps the editor open.
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScreen>

namespace editor_out_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorOutSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    // A white picture handed to the running program, which opens it in the editor titled by its
    // name; the editor's window.
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title)
    {
        QImage white(240, 160, QImage::Format_RGB32);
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
    bool shown(const QString& name, bool shown, int timeoutMs = 10000) const
    {
        return waitUntil(
            [&] {
                bool found = false;
                for (const auto& window : program.windows())
                    found = found || window.name == name;
                return found == shown;
            },
            timeoutMs);
    }
    static QRect clientArea(const QString& id) { return TavrilenProgram::clientArea(id); }
    static bool pointerTo(const QPoint& at)
    {
        return QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}) == 0;
    }
};

TEST_F(EditorOutSmokeTest, RestingOnABottomBarButtonShowsItsTooltipAboveTheBar)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke tips")));
    startInTray();
    const auto editor = openInEditor("Smoke tips");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    // The arrow, the first tool: 168 points in from the bar's left, 7 down in the 38-point bar
    // along the window's bottom.
    const QRect client = clientArea(editor->id);
    ASSERT_FALSE(client.isEmpty());
    const QPoint arrow(client.left() + 168 + 16, client.bottom() - 38 + 7 + 12);
    ASSERT_TRUE(pointerTo(arrow - QPoint(0, 60)));
    ASSERT_TRUE(pointerTo(arrow));
    const auto tooltip = program.waitForWindow("Arrow", 5000);
    ASSERT_TRUE(tooltip.has_value()) << "no tooltip; errors: " << errors().toStdString();
    // Its bottom-left corner at the button's left edge and the bar's top.
    const QRect box = clientArea(tooltip->id);
    EXPECT_EQ(box.left(), client.left() + 168);
    EXPECT_EQ(box.bottom() + 1, client.bottom() + 1 - 38);
    // Away from the bar it goes.
    ASSERT_TRUE(pointerTo(client.center()));
    EXPECT_TRUE(shown("Arrow", false, 5000));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorOutSmokeTest, RestingOnTheTopBarsUndoButtonShowsItsTooltipBelowTheTitleBar)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke top tips")));
    startInTray();
    const auto editor = openInEditor("Smoke top tips");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    // Undo: 74 points in and 3 down in the 32-point drawn title bar.
    const QRect client = clientArea(editor->id);
    ASSERT_FALSE(client.isEmpty());
    const QPoint undo(client.left() + 74 + 17, client.top() + 3 + 12);
    ASSERT_TRUE(pointerTo(undo + QPoint(0, 80)));
    ASSERT_TRUE(pointerTo(undo));
    const auto tooltip = program.waitForWindow("Undo", 5000);
    ASSERT_TRUE(tooltip.has_value()) << "no tooltip; errors: " << errors().toStdString();
    const QRect box = clientArea(tooltip->id);
    EXPECT_EQ(box.left(), client.left() + 74);
    EXPECT_EQ(box.top(), client.top() + 32);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorOutSmokeTest, ADragOfTheHandleDroppedOnTheEditorsMiniatureKeepsTheEditorOpen)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke kept")));
    startInTray();
    const auto editor = openInEditor("Smoke kept");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto handle = program.waitForWindow("Drag me");
    ASSERT_TRUE(handle.has_value()) << "no drag handle";
    const QPoint from = handle->geometry.center();
    // The miniature: 240 points wide, 20 in from the screen's bottom-left corner.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint onMiniature(screen.left() + 20 + 120, screen.bottom() - 20 - 40);
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove",
                              QString::number(from.x()),
                              QString::number(from.y()),
                              "sleep",
                              "0.3",
                              "mousedown",
                              "1",
                              "sleep",
                              "0.3",
                              "mousemove",
                              QString::number(from.x() - 20),
                              QString::number(from.y() + 10),
                              "sleep",
                              "0.5",
                              "mousemove",
                              QString::number(onMiniature.x() + 5),
                              QString::number(onMiniature.y()),
                              "sleep",
                              "0.5",
                              "mousemove",
                              QString::number(onMiniature.x()),
                              QString::number(onMiniature.y())});
    ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000));
    // Mid-drag: the editor window has made way for its miniature.
    EXPECT_TRUE(shown("Image Editor miniature", true, 5000));
    EXPECT_TRUE(shown("Smoke kept", false, 5000));
    ASSERT_EQ(QProcess::execute("xdotool", {"sleep", "0.5", "mouseup", "1"}), 0);
    // Nothing took the image: the editor comes back whole and stays.
    EXPECT_TRUE(shown("Smoke kept", true));
    EXPECT_TRUE(shown("Image Editor miniature", false));
    tavrilen::test::runEventsFor(1500);
    EXPECT_TRUE(shown("Smoke kept", true, 1000));
    EXPECT_TRUE(shown("Drag me", true, 1000));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorOutSmokeTest, UploadToICloudDriveInTheEditorsMenuCopiesTheImageIntoTheSyncedFolder)
{
    const QString synced = home + "/synced";
    ASSERT_TRUE(QDir().mkpath(synced));
    QJsonObject settings = editorSettings("Smoke synced");
    settings.insert("Accounts", QJsonObject{{"iCloud Drive", QJsonObject{{"Path", synced}}}});
    ASSERT_TRUE(TavrilenProgram::writeSettings(settings));
    startInTray();
    const auto editor = openInEditor("Smoke synced");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    // The File menu's "Copy to Synced Folder", by its key.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+i"));
    // In the settings' file type.
    const QStringList files = TavrilenProgram::waitForFiles(synced, "*.png", 1);
    ASSERT_EQ(files, QStringList{synced + "/Smoke synced.png"})
        << "in the folder: " << QDir(synced).entryList(QDir::Files).join(", ").toStdString()
        << "; errors: " << errors().toStdString();
    EXPECT_EQ(QImage(files[0], "PNG").size(), QSize(240, 160));
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_out_smoke
