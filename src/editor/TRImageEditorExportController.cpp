#include "editor/TRImageEditorExportController.h"

#include "editor/TRImageEditorWindowNotices.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRExportMenuIcons.h"
#include "widgets/TRExportMenuTitles.h"

#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

const QString exportTable = QStringLiteral("ImageEditorExport");
const QString tavrilenTitle = QStringLiteral("Tavrilen");

QIcon serviceIcon(int service)
{
    return TRExportMenuIcons::icon(TRExportMenuIcons::serviceIconName(service));
}

} // namespace

TRImageEditorExportController::TRImageEditorExportController(Environment environment)
    : m_env(std::move(environment))
{
    if (m_env.notifications) {
        // Rebuilt on the next turn: the notice may come from the menu's own row (an upload that
        // closes the editor writes the settings), which must not be deleted under its click.
        m_env.notifications->addObserver(QStringLiteral("Update Upload services"), this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             QMetaObject::invokeMethod(
                                                 this,
                                                 [this] {
                                                     hide();
                                                     populateExport();
                                                 },
                                                 Qt::QueuedConnection);
                                         });
        // A team-sharing sign-in or sign-out changes the team rows.
        m_env.notifications->addObserver(TRSlackAuthHandler::authNotification, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             QMetaObject::invokeMethod(
                                                 this,
                                                 [this] {
                                                     hide();
                                                     populateExport();
                                                 },
                                                 Qt::QueuedConnection);
                                         });
        // The editor window was resized: the menu no longer sits at its button.
        m_env.notifications->addObserver(TRImageEditorWindowNotices::hideShareMenuNearEditor, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             QMetaObject::invokeMethod(
                                                 this, [this] { hide(); }, Qt::QueuedConnection);
                                         });
    }
}

TRContextMenu* TRImageEditorExportController::menu() const
{
    return m_window;
}

TRImageEditorExportController::~TRImageEditorExportController()
{
    delete m_window;
}

QList<int> TRImageEditorExportController::serviceOrder()
{
    return {4, 3, 2, 1, 9, 7, 8, 6, 5};
}

void TRImageEditorExportController::populateShareService(TRContextMenu& menu, int share)
{
    menu.addItemWithTitle(TRExportMenuTitles::shareServiceTitle(share),
                          TRExportMenuIcons::icon(TRExportMenuIcons::shareServiceIconName(share)), [this, share] {
                              hide();
                              if (m_env.shareToService)
                                  m_env.shareToService(share);
                          });
}

void TRImageEditorExportController::populateExport()
{
    delete m_window;
    m_window = new TRContextMenu();
    TRContextMenu& menu = *m_window;
    QList<int> setUp, notSetUp;
    for (const int service : serviceOrder())
        (m_env.settings.isServiceConfigured(unsigned(service)) ? setUp : notSetUp) << service;
    (m_env.googleDriveSignedIn && m_env.googleDriveSignedIn() ? setUp : notSetUp) << 10;
    const auto upload = [this](int service) {
        return [this, service] {
            hide();
            if (m_env.uploadToService)
                m_env.uploadToService(service);
        };
    };
    // Rows stack upwards in the order added: the bottom row first.
    if (!notSetUp.isEmpty()) {
        auto* others = new TRContextMenu();
        for (const int service : std::as_const(notSetUp))
            others->addItemWithTitle(TRExportMenuTitles::serviceTitle(service), serviceIcon(service), upload(service));
        QPixmap clear(16, 16);
        clear.fill(Qt::transparent);
        menu.addItemWithTitle(TRStrings::text(exportTable, QStringLiteral("Others")), QIcon(clear), {}, others);
        menu.addSeparator();
    }
    populateShareService(menu, 3);
    populateShareService(menu, 1);
    populateShareService(menu, 2);
    populateShareService(menu, 4);
    menu.addSeparator();
    for (const int service : std::as_const(setUp))
        menu.addItemWithTitle(TRExportMenuTitles::serviceTitle(service), serviceIcon(service), upload(service));
    if (!setUp.isEmpty())
        menu.addSeparator();
    menu.addItemWithTitle(tavrilenTitle, serviceIcon(0), upload(0), nullptr);
    // The teams of the team-sharing accounts, above the maker's cloud.
    const TRTeamExportRows teams = m_env.teamRows ? m_env.teamRows() : TRTeamExportRows();
    if (!teams.isEmpty())
        menu.addSeparator();
    for (const TRTeamExportRow& team : teams) {
        menu.addItemWithTitle(team.title, team.menuIcon(), [this, choose = team.choose] {
            // The team's channels open where the menu was.
            const QPoint at = m_window ? m_window->geometry().topLeft() : QPoint();
            hide();
            if (choose)
                choose(at);
        });
    }
    if (m_env.loadFolderList)
        m_env.loadFolderList(this);
}

void TRImageEditorExportController::foldersLoaded(const QJsonArray& folders)
{
    if (!m_window || folders.isEmpty())
        return;
    auto* submenu = new TRContextMenu();
    // Added from the last so that the list's first folder is at the top.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QJsonObject folder = folders[i].toObject();
        QString title = folder.value(QStringLiteral("title")).toString();
        if (title.isEmpty())
            title = TRStrings::text(exportTable, QStringLiteral("Unsorted"));
        const QString id = folder.value(QStringLiteral("id")).toVariant().toString();
        submenu->addItemWithTitle(title, QIcon(), [this, id] {
            hide();
            if (m_env.uploadToTavrilenFolder)
                m_env.uploadToTavrilenFolder(id);
        });
    }
    m_trFolders = submenu;
    m_window->setSubmenu(submenu, tavrilenTitle);
}

QPoint TRImageEditorExportController::placement(const QSize& menu, const QPoint& below, const QRect& screen)
{
    QPoint origin = below;
    if (origin.x() + menu.width() > screen.x() + screen.width())
        origin.rx() -= origin.x() + menu.width() - (screen.x() + screen.width());
    if (origin.y() + menu.height() > screen.y() + screen.height())
        origin.ry() = screen.y() + screen.height() - menu.height();
    return origin;
}

void TRImageEditorExportController::showForWindow(QWidget& parent, const QPoint& below)
{
    if (!m_closesOnEsc && m_env.notifications) {
        m_closesOnEsc = true;
        m_env.notifications->addObserver(TRImageEditorWindowNotices::closeShareWindowOnEsc, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) { closeOnEsc(); });
    }
    if (!m_window)
        populateExport();
    TRContextMenu& menu = *m_window;
    menu.updateSize();
    const QScreen* screen = parent.screen();
    menu.move(placement(menu.size(), below, screen ? screen->geometry() : QRect(below, menu.size())));
    menu.show();
    if (menu.windowHandle() && parent.windowHandle())
        menu.windowHandle()->setTransientParent(parent.windowHandle());
    menu.raise();
}

void TRImageEditorExportController::hide()
{
    if (m_window)
        m_window->orderOut();
}

bool TRImageEditorExportController::isVisible() const
{
    return m_window && m_window->isVisible();
}
