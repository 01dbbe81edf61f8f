// The viewer's export menu on the program's pop-up menu window: its rows for each set of
// configured services, the calls its choices make, its folders and where it opens.
#include "support/EventWaits.h"
#include "video/VRIExportController.h"
#include "video/VRIExportDelegate.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuSeparator.h"
#include "widgets/TRContextMenuSubmenu.h"
#include "widgets/TRContextMenuTextItem.h"
#include "widgets/TRExportMenuIcons.h"
#include "widgets/TRExportMenuTitles.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

using tavrilen::test::waitUntil;

namespace {

struct ExportCalls final : VRIExportDelegate {
    void uploadToService(int service) override { calls << QStringLiteral("upload %1").arg(service); }
    void shareToService(int code) override { calls << QStringLiteral("share %1").arg(code); }
    void uploadToTavrilenFolder(const QString& folder) override { calls << "folder " + folder; }
    QStringList calls;
};

// The rows' titles, "-" for a separator, "▸" after a row with a submenu.
QStringList exportRows(const TRContextMenu* menu)
{
    QStringList rows;
    for (TRContextMenuItem* item : menu->items()) {
        if (qobject_cast<TRContextMenuSeparator*>(item))
            rows << "-";
        else if (auto* submenu = qobject_cast<TRContextMenuSubmenu*>(item))
            rows << submenu->title() + (submenu->submenu() ? " ▸" : "");
        else if (auto* text = qobject_cast<TRContextMenuTextItem*>(item))
            rows << text->title();
    }
    return rows;
}

TRContextMenuItem* exportRow(const TRContextMenu* menu, const QString& title)
{
    for (TRContextMenuItem* item : menu->items())
        if (auto* text = qobject_cast<TRContextMenuTextItem*>(item); text && text->title() == title)
            return item;
    return nullptr;
}

class VRIExportControllerGuiTest : public ::testing::Test {
protected:
    VRIExportController controller{
        VRIExportController::Environment{[this](int service) { return configured.contains(service); },
                                         [this](TRFolderListDelegate* delegate) { asked = delegate; }}};
    ExportCalls delegate;
    QSet<int> configured;
    TRFolderListDelegate* asked = nullptr;
};

TEST_F(VRIExportControllerGuiTest, TheRowsFollowWhichServicesAreSetUp)
{
    controller.setExportDelegate(&delegate);
    struct Case {
        QSet<int> configured;
        QStringList rows;
        QStringList others;
    };
    const Case cases[] = {
        {{3, 5},
         {"Others ▸", "-", "Email", "Facebook", "Twitter", "Synced Folder", "-", "WebDAV", "Dropbox", "Youtube", "-",
          "Tavrilen"},
         {"Amazon S3", "FTP", "SFTP", "CloudApp", "Yandex.Disk", "Box", "Evernote", "Google Drive"}},
        {{},
         {"Others ▸", "-", "Email", "Facebook", "Twitter", "Synced Folder", "-", "Youtube", "Tavrilen"},
         {"Amazon S3", "WebDAV", "FTP", "SFTP", "CloudApp", "Yandex.Disk", "Box", "Evernote", "Dropbox",
          "Google Drive"}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {"Email", "Facebook", "Twitter", "Synced Folder", "-", "Amazon S3", "WebDAV", "FTP", "SFTP", "CloudApp",
          "Yandex.Disk", "Box", "Evernote", "Dropbox", "Google Drive", "Youtube", "-", "Tavrilen"},
         {}},
    };
    for (const Case& c : cases) {
        configured = c.configured;
        controller.populateExport();
        EXPECT_EQ(exportRows(controller.menu()), c.rows);
        if (!c.others.isEmpty()) {
            ASSERT_TRUE(controller.others());
            EXPECT_EQ(exportRows(controller.others()), c.others);
        }
        EXPECT_EQ(asked, &controller) << "the folder list is asked for";
    }
}

TEST_F(VRIExportControllerGuiTest, EachChoiceHidesTheMenuThenCallsTheViewer)
{
    controller.setExportDelegate(&delegate);
    configured = {3};
    controller.populateExport();
    controller.foldersLoaded(QJsonArray{QJsonObject{{"title", "Work"}, {"id", "f1"}},
                                        QJsonObject{{"title", ""}, {"id", "f2"}}, QJsonObject{{"id", 7}}});
    EXPECT_EQ(exportRows(controller.menu()).last(), "Tavrilen ▸");
    ASSERT_TRUE(controller.folders());
    // Last first; no title: "Unsorted", with its own id.
    EXPECT_EQ(exportRows(controller.folders()), (QStringList{"Unsorted", "Unsorted", "Work"}));

    const auto choose = [&](TRContextMenu* menu, const QString& title) {
        controller.showForWindow(nullptr, QPoint(100, 100));
        EXPECT_TRUE(controller.isVisible());
        TRContextMenuItem* row = exportRow(menu, title);
        EXPECT_TRUE(row) << title.toStdString();
        if (row) {
            // The button released over the row, as the row sees it.
            const QPointF at = QRectF(row->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(row, &press);
            QCoreApplication::sendEvent(row, &release);
        }
        EXPECT_FALSE(controller.isVisible()) << title.toStdString();
    };
    // With the real pointer first.
    controller.showForWindow(nullptr, QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return controller.menu()->isVisible(); }));
    tavrilen::test::runEventsFor(200);
    TRContextMenuItem* email = exportRow(controller.menu(), "Email");
    const QPoint at = email->mapToGlobal(email->rect().center());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep",
                                            "0.2", "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return !delegate.calls.isEmpty(); }));
    EXPECT_FALSE(controller.isVisible());
    choose(controller.menu(), "Email");
    choose(controller.menu(), "Twitter");
    choose(controller.menu(), "WebDAV");
    choose(controller.menu(), "Youtube");
    choose(controller.menu(), "Tavrilen");
    choose(controller.others(), "Amazon S3");
    choose(controller.folders(), "Work");
    EXPECT_EQ(delegate.calls, (QStringList{"share 3", "share 3", "share 2", "upload 3", "upload 12", "upload 0",
                                           "upload 4", "folder f1"}));

    // Not signed in: no folders, no submenu; the row still uploads to the cloud.
    controller.populateExport();
    controller.foldersLoaded(QJsonArray());
    EXPECT_EQ(exportRows(controller.menu()).last(), "Tavrilen");
}

TEST_F(VRIExportControllerGuiTest, AMenuOpenedNearTheScreensEdgesStaysOnTheScreen)
{
    controller.populateExport();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    controller.showForWindow(nullptr, QPoint(screen.right() - 10, screen.bottom() - 10));
    ASSERT_TRUE(waitUntil([&] { return controller.isVisible(); }));
    const QRect frame = controller.menu()->geometry();
    EXPECT_EQ(frame.right(), screen.right());
    EXPECT_EQ(frame.bottom(), screen.bottom());
    controller.showForWindow(nullptr, QPoint(100, 120));
    EXPECT_EQ(controller.menu()->geometry().topLeft(), QPoint(100, 120));
    controller.hide();
    EXPECT_FALSE(controller.isVisible());
}

// Whether the icon draws something at 16 points.
bool exportIconDraws(const QIcon& icon)
{
    const QImage picture = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST_F(VRIExportControllerGuiTest, EveryDestinationShowsItsIcon)
{
    configured = {3, 5};
    controller.populateExport();
    int rows = 0;
    for (const TRContextMenu* menu : {controller.menu(), controller.others()}) {
        ASSERT_TRUE(menu);
        for (TRContextMenuItem* item : menu->items()) {
            auto* text = qobject_cast<TRContextMenuTextItem*>(item);
            if (!text || text->title() == "Others")
                continue;
            ++rows;
            EXPECT_TRUE(exportIconDraws(text->icon())) << text->title().toStdString();
        }
    }
    EXPECT_EQ(rows, 4 + 2 + 1 + 1 + 8);
    // A number no row has gets the "Other" icon.
    EXPECT_EQ(TRExportMenuIcons::serviceIconName(11), "Other");
    EXPECT_TRUE(exportIconDraws(TRExportMenuIcons::icon("Other")));
}

} // namespace
