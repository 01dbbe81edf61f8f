// The shipped program's editor handing the image out as a user does it: printed to a PDF file
// through the print dialog, sent by a row of the export menu under the title bar's arrow (one of
// a service and one of a share, each of which closes the editor), and the external-editor
// button showing the editor picked in the preferences.
#include "foundation/TRFolders.h"
#include "settings/TRSettingsManager.h"
#include "support/EditorMakerCloudFixture.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/SignedInMakerCloud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace editor_hand_out_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// The export menu's rows from the top, 24 points each and 11 for a separator, under a margin of
// 10: the maker's cloud, a separator, then the synced folder, Twitter, Facebook and e-mail.
constexpr int makersCloudRow = 10 + 12;
constexpr int twitterRow = 10 + 24 + 11 + 24 + 12;

class EditorHandOutSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QJsonObject editorSettings(const QString& title)
    {
        return QJsonObject{{"General", QJsonObject{{"after screenshot", 0}}},
                           {"Advanced", QJsonObject{{"Filename Template", title}, {"Image File Format", 1}}}};
    }
    // A white picture with a black bar across it, handed to the running program, which opens it
    // in the editor titled by its name; the editor's window once it shows the picture.
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title)
    {
        const QString path = home + "/" + title + ".png";
        if (!picture().save(path, "PNG") || program.runOnce({path}) != 0)
            return std::nullopt;
        const auto editor = program.waitForWindow(title);
        if (!editor)
            return std::nullopt;
        // The canvas draws the picture: the middle of the window turns white.
        if (!waitUntil(
                [&] {
                    return QColor(shot(editor->geometry)
                                      .pixel(editor->geometry.width() / 2, editor->geometry.height() / 2 - 30))
                           == Qt::white;
                },
                10000))
            return std::nullopt;
        return editor;
    }
    static QImage picture()
    {
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 70; y < 90; ++y)
            for (int x = 0; x < 240; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        return image;
    }
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static bool clickAt(const QPoint& at)
    {
        return QProcess::execute("xdotool",
                                 {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
               == 0;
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
    QString windowNames() const
    {
        QStringList names;
        for (const auto& window : program.windows())
            names << QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(window.name)
                         .arg(window.geometry.x())
                         .arg(window.geometry.y())
                         .arg(window.geometry.width())
                         .arg(window.geometry.height());
        return names.join(", ");
    }
    // The export menu, opened by a click on the arrow at the right end of the editor's title
    // bar (23 points in from the edge, in the middle of the 32-point bar): the program's window
    // that shows then.
    std::optional<TavrilenProgram::Window> openExportMenu(const TavrilenProgram::Window& editor) const
    {
        QStringList before;
        for (const auto& window : program.windows())
            before << window.id;
        const QRect client = TavrilenProgram::clientArea(editor.id);
        if (!clickAt(client.topLeft() + QPoint(client.width() - 23, 16)))
            return std::nullopt;
        std::optional<TavrilenProgram::Window> menu;
        waitUntil(
            [&] {
                for (const auto& window : program.windows())
                    if (!before.contains(window.id) && window.geometry.height() > 100)
                        menu = window;
                return menu.has_value();
            },
            10000);
        return menu;
    }
    static QString readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(EditorHandOutSmokeTest, CtrlPPrintsTheImageOntoOnePageOfAPDFFile)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke print")));
    startInTray();
    const auto editor = openInEditor("Smoke print");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+p"));
    // The desktop has no printer: the dialog offers printing to a PDF file in the home folder.
    const auto dialog = program.waitForWindow("Print");
    ASSERT_TRUE(dialog.has_value()) << "no print dialog; windows: " << windowNames().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", dialog->id, "key", "Return"}), 0);
    const QStringList files = TavrilenProgram::waitForFiles(home, "*.pdf", 1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    // Read once whole: the printer writes the file as it goes, and its trailer last (a busy
    // desktop may pause the writing long enough for the size to look settled).
    QByteArray content;
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile pdf(files[0]);
            content = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
            return content.trimmed().endsWith("%%EOF");
        },
        20000))
        << "the PDF file was not finished: " << content.size() << " bytes";
    EXPECT_TRUE(content.startsWith("%PDF-"));
    // One page, and on it the picture at its own size of pixels.
    EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 1)
        << content.left(2000).toStdString();
    EXPECT_TRUE(content.contains("/Subtype /Image")) << content.left(2000).toStdString();
    EXPECT_TRUE(content.contains("/Width 240") && content.contains("/Height 160")) << content.left(2000).toStdString();
    // Printing leaves the editor open.
    EXPECT_TRUE(shown("Smoke print", true));
    EXPECT_TRUE(program.quitFromMenu());
}

// The maker's cloud as an HTTPS fake in this process, the token in the desktop's keyring.
class EditorExportMenuSmokeTest : public tavrilen::test::EditorMakerCloudFixture<EditorHandOutSmokeTest> {
protected:
    static inline const QString token = QStringLiteral("export-menu-smoke-token-Qw7+/=");

    EditorExportMenuSmokeTest()
        : EditorMakerCloudFixture(token)
    {
    }
};

TEST_F(EditorExportMenuSmokeTest, TheMakersCloudRowUploadsTheImageClosesTheEditorAndTheMenuServesAgain)
{
    signIn("Smoke row");
    startInTray();
    auto editor = openInEditor("Smoke row");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu; windows: " << windowNames().toStdString();
    ASSERT_TRUE(clickAt(menu->geometry.topLeft() + QPoint(menu->geometry.width() / 2, makersCloudRow)));
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage::fromData(files[0].content).convertToFormat(QImage::Format_RGB32), picture());
    // "close after upload": the editor has gone, and the program with it is still there.
    EXPECT_TRUE(shown("Smoke row", false));

    // The menu the upload rebuilt opens for the next image and uploads again.
    editor = openInEditor("Smoke row");
    ASSERT_TRUE(editor.has_value()) << "no editor the second time; errors: " << errors().toStdString();
    menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu the second time; windows: " << windowNames().toStdString();
    ASSERT_TRUE(clickAt(menu->geometry.topLeft() + QPoint(menu->geometry.width() / 2, makersCloudRow)));
    EXPECT_TRUE(waitUntil([&] { return api.files().size() == 2; }, 20000)) << errors().toStdString();
    EXPECT_TRUE(shown("Smoke row", false));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorHandOutSmokeTest, TheTwitterRowOpensTheTweetPageWithTheTitleAndClosesTheEditor)
{
    // The desktop's opener of links, which writes down what it is given.
    const QString bin = home + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString opened = home + "/opened";
    QFile opener(bin + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(opened).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toUtf8() + path);
    struct PathBack {
        QByteArray path;
        ~PathBack() { qputenv("PATH", path); }
    } pathBack{path};

    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke share")));
    startInTray();
    const auto editor = openInEditor("Smoke share");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu; windows: " << windowNames().toStdString();
    ASSERT_TRUE(clickAt(menu->geometry.topLeft() + QPoint(menu->geometry.width() / 2, twitterRow)));
    ASSERT_TRUE(waitUntil([&] { return !readAll(opened).isEmpty(); }, 10000)) << errors().toStdString();
    const QUrl tweet(readAll(opened).trimmed());
    EXPECT_EQ(tweet.host(), "twitter.com");
    EXPECT_EQ(tweet.path(), "/intent/tweet");
    EXPECT_EQ(QUrlQuery(tweet).queryItemValue("text", QUrl::FullyDecoded), "Smoke share");
    // "close after upload" (on by default) closes the editor after a share to the web too.
    EXPECT_TRUE(shown("Smoke share", false));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EditorHandOutSmokeTest, TheExternalEditorButtonTakesTheIconOfTheEditorPickedInThePreferences)
{
    // Two image editors of the desktop, each with an icon of its own colour.
    const QString applications = home + "/.local/share/applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    const auto entry = [&](const QString& name, const QColor& color) {
        QImage icon(48, 48, QImage::Format_RGB32);
        icon.fill(color);
        const QString iconPath = home + "/" + name + ".png";
        EXPECT_TRUE(icon.save(iconPath));
        const QString path = applications + "/" + name + ".desktop";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("[Desktop Entry]\nType=Application\nName=%1\nExec=true %f\nIcon=%2\n"
                           "MimeType=image/png;\n")
                       .arg(name, iconPath)
                       .toUtf8());
        return path;
    };
    const QString red = entry("Redpaint", QColor(220, 20, 20));
    entry("Bluepaint", QColor(20, 40, 220));
    // The MIME index an installer leaves beside the entries (update-desktop-database).
    QFile cache(applications + "/mimeinfo.cache");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("[MIME Cache]\nimage/png=Redpaint.desktop;Bluepaint.desktop;\n");
    cache.close();
    QJsonObject settings = editorSettings("Smoke icon");
    QJsonObject general = settings.value("General").toObject();
    general.insert("external image editor", red);
    settings.insert("General", general);
    ASSERT_TRUE(TavrilenProgram::writeSettings(settings));
    startInTray();
    const auto editor = openInEditor("Smoke icon");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    // The button at the right end of the 38-point bottom bar: 25 points square, 8 in from the
    // edge, 7 down from the bar's top.
    const QRect client = TavrilenProgram::clientArea(editor->id);
    const QPoint button = client.topLeft() + QPoint(client.width() - 8 - 12, client.height() - 38 + 7 + 12);
    const auto shows = [&](const QColor& color) {
        const QColor seen(shot(QRect(button, QSize(1, 1))).pixel(0, 0));
        return std::abs(seen.red() - color.red()) + std::abs(seen.green() - color.green())
                   + std::abs(seen.blue() - color.blue())
               < 60;
    };
    ASSERT_TRUE(waitUntil([&] { return shows(QColor(220, 20, 20)); }, 10000))
        << "the editor of the settings is not shown";

    // The General pane's external editor pop-up (its middle 355 points in, 155 below the
    // 64-point toolbar): the other editor, picked by its name.
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto preferences = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(preferences.has_value()) << windowNames().toStdString();
    QStringList before;
    for (const auto& window : program.windows())
        before << window.id;
    // Its list is a window of its own: typing goes there once it shows.
    const auto listShown = [&] {
        for (const auto& window : program.windows())
            if (!before.contains(window.id))
                return true;
        return false;
    };
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", preferences->id, "mousemove", "--window",
                                            preferences->id, "355", QString::number(64 + 155), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil(listShown, 5000)) << windowNames().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "60", "Bluepaint"}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    // The open editor's button follows at once.
    EXPECT_TRUE(waitUntil([&] { return shows(QColor(20, 40, 220)); }, 10000))
        << "the button kept the editor picked before; errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_hand_out_smoke
