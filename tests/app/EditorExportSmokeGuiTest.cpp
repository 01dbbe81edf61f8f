// The shipped program's editor taking the image out, driven as a user drives it: a picture
// opened in the editor, annotated with the pointer, then saved with Ctrl+S, handed to an
// external editor with Ctrl+E, uploaded with Ctrl+U, or dragged out by its handle onto another
// window.
#include "foundation/TRFolders.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRDropboxAccount.h"
#include "support/EditorMakerCloudFixture.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/SignedInMakerCloud.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

namespace editor_export_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorExportSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    // A quick drag over the screen, as xdotool sends it.
    static bool drag(const QPoint& from, const QPoint& to)
    {
        return QProcess::execute("xdotool",
                                 {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                                  "mousemove", QString::number(from.x() + 20), QString::number(from.y() + 20),
                                  "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"})
               == 0;
    }
    bool overlayShown(bool shown) const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return waitUntil(
            [&] {
                bool found = false;
                for (const auto& window : program.windows())
                    found = found || window.geometry == screen;
                return found == shown;
            },
            10000);
    }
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
    static QImage white()
    {
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    // Draws an arrow with the pointer across the middle of the editor's image, at a pace the
    // canvas sees as a drag.
    static bool annotate(const TavrilenProgram::Window& editor)
    {
        const QPoint from = editor.geometry.center() - QPoint(60, 40);
        const QPoint to = editor.geometry.center() + QPoint(60, 40);
        return QProcess::execute("xdotool", {"windowactivate",
                                             "--sync",
                                             editor.id,
                                             "mousemove",
                                             QString::number(from.x()),
                                             QString::number(from.y()),
                                             "sleep",
                                             "0.3",
                                             "mousedown",
                                             "1",
                                             "sleep",
                                             "0.2",
                                             "mousemove",
                                             QString::number(from.x() + 20),
                                             QString::number(from.y() + 15),
                                             "sleep",
                                             "0.2",
                                             "mousemove",
                                             QString::number(to.x()),
                                             QString::number(to.y()),
                                             "sleep",
                                             "0.2",
                                             "mouseup",
                                             "1",
                                             "sleep",
                                             "0.3"})
               == 0;
    }
    // Keys into a window of the program, made the active one first.
    static bool pressKeysIn(const TavrilenProgram::Window& window, const QString& keys)
    {
        return QProcess::execute("xdotool", {"windowactivate", "--sync", window.id, "key", "--clearmodifiers", keys})
               == 0;
    }
    QString windowNames() const
    {
        QStringList names;
        for (const auto& window : program.windows())
            names << window.name;
        return names.join(", ");
    }
    // The editor's window is shown (or gone).
    bool editorShown(const QString& title, bool shown, int timeoutMs = 10000) const
    {
        return waitUntil(
            [&] {
                bool found = false;
                for (const auto& window : program.windows())
                    found = found || window.name == title;
                return found == shown;
            },
            timeoutMs);
    }
    static QJsonObject editorSettings(const QString& title, QJsonObject advanced = {}, QJsonObject general = {})
    {
        general["after screenshot"] = 0;
        advanced["Filename Template"] = title;
        advanced["Image File Format"] = 1;
        return QJsonObject{{"General", general}, {"Advanced", advanced}};
    }
    // How many pixels of two images of one size differ clearly.
    static int differing(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                count += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue())
                         > 60;
            }
        return count;
    }
};

TEST_F(EditorExportSmokeTest, CtrlSSavesTheAnnotatedCaptureUnderItsTitleIntoTheSaveFolder)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke save")));
    startInTray();
    const auto editor = openInEditor("Smoke save");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(annotate(*editor));
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+s"));
    // The save panel proposes the title in the save folder; Return takes it.
    const auto panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value()) << errors().toStdString();
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(pressKeysIn(*panel, "Return"));
    const QStringList files = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
#ifdef TAVRILEN_TEST_ARTIFACTS
    if (files.isEmpty()) {
        QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS)
                                                             + "/smoke-editor-save-panel.png");
    }
#endif
    ASSERT_EQ(files, QStringList{TRFolders::defaultSaveDir() + "/Smoke save.png"}) << errors().toStdString();
    const QImage saved = QImage(files[0]).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), QSize(240, 160));
    // The arrow is in it: not the capture as it came.
    EXPECT_GT(differing(saved, white()), 100);
    EXPECT_TRUE(program.waitForWindow("Image saved").has_value());
    EXPECT_TRUE(editorShown("Smoke save", false));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorExportSmokeTest, WithAlwaysSaveCtrlSOfAnUnchangedImageWritesItOnce)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke always", {{"Always Save", true}})));
    startInTray();
    // Opened unchanged, its title and file type as they came: its file is not in the save folder,
    // so Save writes it rather than announce a file that is not there. Opened with the tray menu's
    // "Open…", which hands an image to the editor straight ("tavrilen FILE" deals with it as a
    // capture, and "Always Save" would keep it at once).
    const auto fromDialog = [&](const QString& title) -> std::optional<TavrilenProgram::Window> {
        const QString path = home + "/" + title + ".png";
        if (!white().save(path, "PNG") || !program.clickMenuItem(QStringLiteral("Open…")))
            return std::nullopt;
        const auto dialog = program.waitForWindow(QStringLiteral("Choose file to open"));
        if (!dialog
            || QProcess::execute("xdotool", {"windowactivate", "--sync", dialog->id, "sleep", "0.3", "type", "--delay",
                                             "10", path})
                   != 0
            || QProcess::execute("xdotool", {"sleep", "0.3", "key", "Return"}) != 0)
            return std::nullopt;
        return program.waitForWindow(title);
    };
    ASSERT_TRUE(fromDialog("Smoke always").has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+s"));
    EXPECT_TRUE(program.waitForWindow("Image saved").has_value());
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1),
              QStringList{TRFolders::defaultSaveDir() + "/Smoke always.png"});
    EXPECT_TRUE(editorShown("Smoke always", false));
    // Opened and saved again unchanged: that file is the one, no second copy is written.
    ASSERT_TRUE(fromDialog("Smoke always").has_value());
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+s"));
    EXPECT_TRUE(editorShown("Smoke always", false));
    tavrilen::test::runEventsFor(1000);
    EXPECT_EQ(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files), QStringList{"Smoke always.png"});
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorExportSmokeTest, CtrlEHandsTheImageToTheExternalEditorAsOneArgument)
{
    const QString record = home + "/arguments";
    const QString stub = home + "/external-editor";
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(record).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile entry(home + "/external.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QString("[Desktop Entry]\nType=Application\nName=External\nExec=%1 %f\n").arg(stub).toUtf8());
    entry.close();
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        editorSettings("Smoke; rm -rf $HOME", {}, {{"external image editor", entry.fileName()}})));
    startInTray();
    const auto editor = openInEditor("Smoke; rm -rf $HOME");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+e"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(record).size() > 0; }, 10000)) << errors().toStdString();
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.size(), 1) << arguments.join(" | ").toStdString();
    EXPECT_TRUE(arguments[0].startsWith(TRFolders::handedOutDir() + "/")) << arguments[0].toStdString();
    EXPECT_EQ(QImage(arguments[0]).size(), QSize(240, 160));
    EXPECT_TRUE(editorShown("Smoke; rm -rf $HOME", false));
    EXPECT_TRUE(program.quitFromMenu());
}

// A window of another program that takes dropped files.
class SmokeDropTarget : public QWidget {
public:
    SmokeDropTarget()
    {
        setWindowTitle("Drop target");
        setAcceptDrops(true);
        setGeometry(20, 20, 180, 180);
    }
    QList<QUrl> urls;
    QByteArray png;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        urls = event->mimeData()->urls();
        png = event->mimeData()->data("image/png");
        event->acceptProposedAction();
    }
};

TEST_F(EditorExportSmokeTest, TheDragHandleDragsTheAnnotatedImageOntoAnotherWindow)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke drag")));
    startInTray();
    const auto editor = openInEditor("Smoke drag");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(annotate(*editor));
    const auto handle = program.waitForWindow("Drag me");
    ASSERT_TRUE(handle.has_value()) << "no drag handle";
    EXPECT_EQ(handle->geometry.size(), QSize(24, 140));
    EXPECT_LE(std::abs(handle->geometry.left() - editor->geometry.right()), 12)
        << handle->geometry.left() << " " << editor->geometry.right();

    SmokeDropTarget target;
    target.show();
    ASSERT_TRUE(waitUntil([&] { return target.windowHandle() && target.windowHandle()->isExposed(); }, 5000));
    const QPoint from = handle->geometry.center();
    const QPoint to = target.mapToGlobal(QPoint(90, 90));
    ASSERT_TRUE(
        tavrilen::test::dragWithPointer({from, QPoint(from.x() - 20, from.y() + 10), QPoint(to.x() - 5, to.y()), to}));
    ASSERT_TRUE(waitUntil([&] { return !target.urls.isEmpty(); }, 5000)) << "nothing was dropped";
    const QString file = target.urls[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(TRFolders::handedOutDir() + "/")) << file.toStdString();
    const QImage delivered = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(delivered.size(), QSize(240, 160));
    EXPECT_GT(differing(delivered, white()), 100);
    EXPECT_FALSE(target.png.isEmpty());
    // The drop took the image: the editor closes.
    EXPECT_TRUE(editorShown("Smoke drag", false));
    EXPECT_TRUE(program.quitFromMenu());
}

// The maker's cloud as an HTTPS fake in this process, the token in the desktop's keyring.
class EditorUploadSmokeTest : public tavrilen::test::EditorMakerCloudFixture<EditorExportSmokeTest> {
protected:
    static inline const QString token = QStringLiteral("editor-smoke-token-Zq8+/=");

    EditorUploadSmokeTest()
        : EditorMakerCloudFixture(token)
    {
    }
};

TEST_F(EditorUploadSmokeTest, CtrlUUploadsTheAnnotatedImageAndItsLinkReachesTheClipboard)
{
    signIn("Smoke upload");
    startInTray();
    const auto editor = openInEditor("Smoke upload");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(annotate(*editor));
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+u"));
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    const QImage sent = QImage::fromData(files[0].content).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(sent.size(), QSize(240, 160));
    // The annotated image, not the capture as it came.
    EXPECT_GT(differing(sent, white()), 100);
    EXPECT_EQ(QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")),
              tavrilen::test::FakeMakerApi::siteUrl().toString() + "/file/" + files[0].fileId);
    // "close after upload": the editor has gone.
    EXPECT_TRUE(editorShown("Smoke upload", false));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorUploadSmokeTest, AnUploadThePipelineRefusesBringsTheEditorBack)
{
    signIn("Smoke refused");
    // Dropbox chosen as the default service but signed out: the upload cannot start, and the
    // preferences open at the Dropbox page for the user to sign in.
    cloud.settings()->setDefaultUploadService(5);
    cloud.settings()->flushSettings();
    startInTray();
    const auto editor = openInEditor("Smoke refused");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    // Once the editor shows its handle beside it, it has its image.
    ASSERT_TRUE(program.waitForWindow("Drag me").has_value());
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+u"));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Account", 20000).has_value())
        << "no preferences at the account; windows: " << windowNames().toStdString()
        << "; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(1000);
    EXPECT_TRUE(editorShown("Smoke refused", true))
        << "the editor did not come back; windows: " << windowNames().toStdString()
        << "; errors: " << errors().toStdString()
        << "; activities: " << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
    EXPECT_TRUE(api.files().isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_export_smoke
