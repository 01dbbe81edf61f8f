// The editor's export menu over the program's pop-up menu, and the tooltips of the bars'
// buttons: which rows in which order, what a row does, the folders of the maker's cloud, where
// the menu goes, and when a tooltip shows and what it says.
#include "editor/TRImageEditorExportController.h"
#include "editor/TRImageEditorTooltipProtocol.h"
#include "editor/TRImageEditorTooltips.h"
#include "editor/TRImageEditorWindowNotices.h"
#include "foundation/TRNotificationCenter.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRDropboxAccount.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuSubmenu.h"
#include "widgets/TRContextMenuTextItem.h"
#include "widgets/TRExportMenuIcons.h"
#include "widgets/TRImageEditorTooltip.h"
#include "widgets/TRMouseTrackerProtocol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace export_menu_test {

using tavrilen::test::waitUntil;

// The rows of a menu from the top down, "-" for a separator.
QStringList rows(const TRContextMenu& menu)
{
    QStringList titles;
    for (TRContextMenuItem* item : menu.items()) {
        const auto* text = qobject_cast<TRContextMenuTextItem*>(item);
        titles.prepend(text ? text->title() : QStringLiteral("-"));
    }
    return titles;
}

TRContextMenuTextItem* row(const TRContextMenu& menu, const QString& title)
{
    for (TRContextMenuItem* item : menu.items())
        if (auto* text = qobject_cast<TRContextMenuTextItem*>(item); text && text->title() == title)
            return text;
    return nullptr;
}

// A click on the row, as the pointer gives it.
void click(TRContextMenuTextItem* item)
{
    ASSERT_NE(item, nullptr);
    const QPointF centre(item->width() / 2.0, item->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, item->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(item, &release);
}

class ExportMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings().accounts()->dropbox()->setIsNull(true);
        settings().setAfterUploadOpenBrowser(false);
    }
    static TRSettingsManager& settings() { return TRSettingsManager::instance(); }
    std::unique_ptr<TRImageEditorExportController> controller()
    {
        return std::make_unique<TRImageEditorExportController>(TRImageEditorExportController::Environment{
            settings(),
            [this] { return googleSignedIn; },
            [this](TRFolderListDelegate* delegate) { folderRequests << delegate; },
            &center,
            [this](int service) { commands << QStringLiteral("upload %1").arg(service); },
            [this](int share) { commands << QStringLiteral("share %1").arg(share); },
            [this](const QString& folder) { commands << "folder " + folder; },
        });
    }

    TRNotificationCenter center;
    bool googleSignedIn = false;
    QList<TRFolderListDelegate*> folderRequests;
    QStringList commands;
};

TEST_F(ExportMenuTest, WithNothingSetUpTheOtherServicesWaitUnderOthers)
{
    auto menu = controller();
    menu->populateExport();
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(rows(*menu->menu()),
              (QStringList{"Tavrilen", "-", "Synced Folder", "Twitter", "Facebook", "Email", "-", "Others"}));
    const auto* others = qobject_cast<TRContextMenuSubmenu*>(row(*menu->menu(), "Others"));
    ASSERT_TRUE(others && others->submenu());
    EXPECT_EQ(rows(*others->submenu()), (QStringList{"Google Drive", "Dropbox", "Evernote", "Box", "Yandex.Disk",
                                                     "CloudApp", "SFTP", "FTP", "WebDAV", "Amazon S3"}));
    // The folder list is asked for with every rebuild.
    EXPECT_EQ(folderRequests.size(), 1);
}

TEST_F(ExportMenuTest, SetUpServicesComeUnderTheMakersCloudAndTheirRowsUploadThere)
{
    settings().accounts()->dropbox()->setIsNull(false);
    googleSignedIn = true;
    auto menu = controller();
    menu->populateExport();
    const QStringList shown = rows(*menu->menu());
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown.mid(0, 5), (QStringList{"Tavrilen", "-", "Google Drive", "Dropbox", "-"}));
    EXPECT_FALSE(
        rows(*qobject_cast<TRContextMenuSubmenu*>(row(*menu->menu(), "Others"))->submenu()).contains("Dropbox"));

    menu->showForWindow(*menu->menu(), QPoint(100, 100));
    ASSERT_TRUE(menu->isVisible());
    click(row(*menu->menu(), "Dropbox"));
    EXPECT_EQ(commands, QStringList{"upload 5"});
    // A chosen row closes the menu.
    EXPECT_FALSE(menu->isVisible());
    click(row(*menu->menu(), "Email"));
    click(row(*menu->menu(), "Tavrilen"));
    EXPECT_EQ(commands, (QStringList{"upload 5", "share 3", "upload 0"}));
}

TEST_F(ExportMenuTest, TheFoldersOfTheMakersCloudAreListedInTheirOwnOrder)
{
    auto menu = controller();
    menu->populateExport();
    ASSERT_EQ(folderRequests.size(), 1);
    folderRequests[0]->foldersLoaded(QJsonArray{QJsonObject{{"title", "Work"}, {"id", "f1"}},
                                                QJsonObject{{"title", ""}, {"id", "f2"}},
                                                QJsonObject{{"title", "Home"}, {"id", 3}}});
    const auto* tavrilen = qobject_cast<TRContextMenuSubmenu*>(row(*menu->menu(), "Tavrilen"));
    ASSERT_TRUE(tavrilen && tavrilen->submenu());
    EXPECT_EQ(rows(*tavrilen->submenu()), (QStringList{"Work", "Unsorted", "Home"}));
    click(row(*tavrilen->submenu(), "Home"));
    EXPECT_EQ(commands, QStringList{"folder 3"});

    // An empty list leaves the row without a submenu.
    menu->populateExport();
    folderRequests.last()->foldersLoaded(QJsonArray());
    EXPECT_EQ(qobject_cast<TRContextMenuSubmenu*>(row(*menu->menu(), "Tavrilen"))->submenu(), nullptr);
}

TEST_F(ExportMenuTest, AChangeOfTheUploadServicesRebuildsTheMenu)
{
    auto menu = controller();
    menu->populateExport();
    EXPECT_FALSE(rows(*menu->menu()).contains("Dropbox"));
    settings().accounts()->dropbox()->setIsNull(false);
    center.post("Update Upload services");
    ASSERT_TRUE(waitUntil([&] { return rows(*menu->menu()).contains("Dropbox"); }, 2000));
}

TEST_F(ExportMenuTest, ARowWhoseUploadChangesTheServicesIsNotDeletedUnderItsClick)
{
    // An upload that closes the editor writes the settings, which post "Update Upload services"
    // while the row's click is still being handled.
    auto menu = std::make_unique<TRImageEditorExportController>(TRImageEditorExportController::Environment{
        settings(),
        [] { return false; },
        {},
        &center,
        [this](int service) {
            commands << QStringLiteral("upload %1").arg(service);
            center.post("Update Upload services");
        },
        {},
        {},
    });
    menu->populateExport();
    menu->showForWindow(*menu->menu(), QPoint(100, 100));
    const QPointer<TRContextMenu> shown = menu->menu();
    const QPointer<TRContextMenuTextItem> tavrilen = row(*shown, "Tavrilen");
    click(tavrilen);
    EXPECT_EQ(commands, QStringList{"upload 0"});
    EXPECT_FALSE(shown.isNull()) << "the menu was deleted inside its own row's click";
    EXPECT_FALSE(tavrilen.isNull());
    // Rebuilt once the click is over.
    EXPECT_TRUE(waitUntil([&] { return shown.isNull() && menu->menu() != nullptr; }, 2000));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(ExportMenuTest, EveryRowShowsTheIconOfItsServiceOrShare)
{
    auto menu = controller();
    menu->populateExport();
    struct Case {
        const char* row;
        QString icon;
    };
    for (const Case& c : {Case{"Tavrilen", "iconTavrilen_16x16"}, Case{"Email", "iconMail_16x16"},
                          Case{"Facebook", "iconFacebook_16x16"}, Case{"Twitter", "iconTwitter_16x16"},
                          Case{"Synced Folder", "icloud"}}) {
        SCOPED_TRACE(c.row);
        const TRContextMenuTextItem* item = row(*menu->menu(), c.row);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->icon().isNull());
        EXPECT_EQ(item->icon().pixmap(16, 16).toImage(), TRExportMenuIcons::icon(c.icon).pixmap(16, 16).toImage());
    }
    // The services under "Others" too, each its own: the file servers share one.
    const auto* others = qobject_cast<TRContextMenuSubmenu*>(row(*menu->menu(), "Others"));
    ASSERT_TRUE(others && others->submenu());
    EXPECT_EQ(row(*others->submenu(), "Dropbox")->icon().pixmap(16, 16).toImage(),
              TRExportMenuIcons::icon("iconDropbox_16x16").pixmap(16, 16).toImage());
    EXPECT_EQ(row(*others->submenu(), "SFTP")->icon().pixmap(16, 16).toImage(),
              row(*others->submenu(), "WebDAV")->icon().pixmap(16, 16).toImage());
    EXPECT_NE(row(*others->submenu(), "SFTP")->icon().pixmap(16, 16).toImage(),
              row(*others->submenu(), "Box")->icon().pixmap(16, 16).toImage());
}

TEST(ExportMenuIcons, EachServiceAndShareHasItsImage)
{
    const QStringList services = {"iconTavrilen_16x16",
                                  "iconFTP",
                                  "iconFTP",
                                  "iconFTP",
                                  "iconS3",
                                  "iconDropbox_16x16",
                                  "iconEvernote_16x16",
                                  "iconYaDisk_16x16",
                                  "iconBoxCom_16x16",
                                  "iconCloudApp_16x16",
                                  "GoogleDrive_16x16"};
    for (int service = 0; service < services.size(); ++service)
        EXPECT_EQ(TRExportMenuIcons::serviceIconName(service), services[service]) << service;
    EXPECT_EQ(TRExportMenuIcons::serviceIconName(11), "Other");
    EXPECT_EQ(TRExportMenuIcons::serviceIconName(-1), "Other");
    const QStringList shares = {"", "iconFacebook_16x16", "iconTwitter_16x16", "iconMail_16x16", "icloud", ""};
    for (int share = 0; share < shares.size(); ++share)
        EXPECT_EQ(TRExportMenuIcons::shareServiceIconName(share), shares[share]) << share;
    // Every name draws: opaque in its middle.
    for (const QString& name :
         services + QStringList{"Other", "iconFacebook_16x16", "iconTwitter_16x16", "iconMail_16x16", "icloud"}) {
        const QImage drawn = TRExportMenuIcons::icon(name).pixmap(16, 16).toImage();
        ASSERT_FALSE(drawn.isNull()) << name.toStdString();
        EXPECT_EQ(qAlpha(drawn.pixel(drawn.width() / 2, 2)), 255) << name.toStdString();
    }
    EXPECT_TRUE(TRExportMenuIcons::icon("no such icon").isNull());
}

TEST_F(ExportMenuTest, AResizeOfTheEditorWindowOrEscapeInItClosesTheMenu)
{
    QWidget editorWindow;
    editorWindow.setGeometry(100, 100, 600, 300);
    auto* field = new QLineEdit(&editorWindow);
    TRImageEditorWindowNotices notices(editorWindow, center);
    QStringList heard;
    for (const QString& name :
         {TRImageEditorWindowNotices::hideShareMenuNearEditor, TRImageEditorWindowNotices::closeShareWindowOnEsc,
          TRImageEditorWindowNotices::hideWindowOnEsc})
        center.addObserver(name, &editorWindow,
                           [&heard](const QString& posted, const QObject*, const QVariantMap&) { heard << posted; });
    editorWindow.show();
    ASSERT_TRUE(waitUntil([&] { return editorWindow.isVisible(); }, 5000));
    auto menu = controller();
    menu->populateExport();
    menu->showForWindow(editorWindow, QPoint(300, 120));
    ASSERT_TRUE(menu->isVisible());

    heard.clear();
    editorWindow.resize(640, 320);
    EXPECT_EQ(heard, QStringList{"Hide share menu near editor"});
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }, 2000));

    menu->showForWindow(editorWindow, QPoint(300, 120));
    ASSERT_TRUE(menu->isVisible());
    heard.clear();
    // Escape in the window's focused field, which lets it pass to the window: heard once.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.setTimestamp(4242);
    QCoreApplication::sendEvent(field, &escape);
    EXPECT_EQ(heard, (QStringList{"Close share window on esc", "hide window on esc"}));
    EXPECT_FALSE(menu->isVisible());
    // Other keys, and Escape in other windows, say nothing.
    heard.clear();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(field, &other);
    QWidget elsewhere;
    QKeyEvent escapeElsewhere(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escapeElsewhere.setTimestamp(4343);
    QCoreApplication::sendEvent(&elsewhere, &escapeElsewhere);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(", ").toStdString();
}

TEST(ExportMenuPlacement, TheMenuHangsFromThePointAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(TRImageEditorExportController::placement(QSize(200, 300), QPoint(500, 100), screen), QPoint(500, 100));
    // Near the right edge it ends at the edge; near the bottom it sits on it.
    EXPECT_EQ(TRImageEditorExportController::placement(QSize(200, 300), QPoint(1800, 100), screen), QPoint(1720, 100));
    EXPECT_EQ(TRImageEditorExportController::placement(QSize(200, 300), QPoint(500, 900), screen), QPoint(500, 780));
}

TEST(EditorTooltipTexts, EachButtonTakesItsTextsFromTheTable)
{
    using T = TRImageEditorTooltips;
    using Texts = std::pair<QString, QString>;
    EXPECT_EQ(T::texts("btnEditor_arrow", false, 0), Texts("Arrow", "Point at something (Ctrl+1)"));
    EXPECT_EQ(T::texts("btnEditor_eye", true, 0).first, "Hide the buttons");
    EXPECT_EQ(T::texts("btnEditor_eye", false, 0).second, "Show all buttons of the top bar");
    EXPECT_EQ(T::texts("Share", false, 0), Texts("Upload", "Upload the image Ctrl+U, menu"));
    EXPECT_EQ(T::texts("Share", false, 2).second, "Upload the image Ctrl+U to cloud");
    EXPECT_EQ(T::texts("Share", false, 3).second, QString());
    // The width has a title and no description of its own.
    EXPECT_EQ(T::texts("btnEditor_thickness", false, 0), Texts("Line width", QString()));
    EXPECT_EQ(T::texts("btnEditor_addScreenshot", false, 0), T::texts("btnEditor_cam", false, 0));
    EXPECT_EQ(T::texts("btnEditor_addScreenshot", false, 0).first, "Add screenshot");
    // A key the table lacks shows as itself.
    EXPECT_EQ(T::texts("btnEditor_nothing", false, 0), Texts("btnEditor_nothingTitle", "btnEditor_nothingDescription"));
}

// A bar with one button that reports the pointer.
class Bar : public QWidget, public TRImageEditorTooltipProtocol {
public:
    explicit Bar(QWidget* parent)
        : QWidget(parent)
    {
        setGeometry(0, 0, 400, 40);
    }
    int tooltipPosition() const override { return 1; }
    QPoint toolbarBasePoint() const override { return QPoint(0, 40); }
};

class Button : public QWidget, public TRMouseTrackerProtocol {
public:
    Button(QWidget* bar, const QString& name)
        : QWidget(bar)
        , m_name(name)
    {
        setGeometry(120, 4, 32, 32);
    }
    QRect frame() const override { return geometry(); }
    QWidget* superview() const override { return parentWidget(); }
    QString title() const override { return m_name; }

private:
    QString m_name;
};

TEST(EditorTooltips, AButtonRestedOnShowsItsTooltipUnderItsBarAndLeavingHidesIt)
{
    TRSettingsManager& settings = TRSettingsManager::instance();
    settings.appearance()->setShowTooltipsAtEditor(true);
    QWidget window;
    window.setGeometry(200, 200, 600, 300);
    Bar bar(&window);
    Button arrow(&bar, "btnEditor_arrow");
    Button pen(&bar, "btnEditor_pen");
    pen.move(200, 4);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }, 5000));
    TRImageEditorTooltips tooltips(TRImageEditorTooltips::Environment{settings, [&] { return &window; }, {}});

    tooltips.mouseEntered(&arrow);
    tavrilen::test::runEventsFor(200);
    EXPECT_FALSE(tooltips.isTooltipVisible());
    ASSERT_TRUE(waitUntil([&] { return tooltips.isTooltipVisible(); }, 2000));
    const QRect first = tooltips.tooltip().geometry();
    // Moving to the next button moves the box at once.
    tooltips.mouseExited(&arrow);
    tooltips.mouseEntered(&pen);
    EXPECT_TRUE(tooltips.isTooltipVisible());
    EXPECT_EQ(tooltips.tooltip().geometry().x() - first.x(), 80);
    tooltips.mouseExited(&pen);
    ASSERT_TRUE(waitUntil([&] { return !tooltips.isTooltipVisible(); }, 2000));

    // Off in the settings: never shown.
    settings.appearance()->setShowTooltipsAtEditor(false);
    tooltips.mouseEntered(&arrow);
    tavrilen::test::runEventsFor(800);
    EXPECT_FALSE(tooltips.isTooltipVisible());
}

} // namespace export_menu_test
