#include "video/VRIExportController.h"

#include "foundation/TRStrings.h"
#include "video/VRIExportDelegate.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRExportMenuIcons.h"
#include "widgets/TRExportMenuTitles.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

namespace {
// The services asked about, in the order the menu lists them.
constexpr int exportServiceOrder[] = {4, 3, 2, 1, 9, 7, 8, 6, 5, 10};

QIcon exportBlankIcon()
{
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
} // namespace

VRIExportController::VRIExportController(Environment environment)
    : m_env(std::move(environment))
{
}

VRIExportController::~VRIExportController()
{
    delete m_window;
}

void VRIExportController::populateShareService(int code)
{
    m_window->addItemWithTitle(TRExportMenuTitles::shareServiceTitle(code),
                               TRExportMenuIcons::icon(TRExportMenuIcons::shareServiceIconName(code)), [this, code] {
                                   hide();
                                   if (m_exportDelegate)
                                       m_exportDelegate->shareToService(code);
                               });
}

void VRIExportController::populateUploadService(TRContextMenu* menu, int service)
{
    menu->addItemWithTitle(TRExportMenuTitles::serviceTitle(service),
                           TRExportMenuIcons::icon(TRExportMenuIcons::serviceIconName(service)), [this, service] {
                               hide();
                               if (m_exportDelegate)
                                   m_exportDelegate->uploadToService(service);
                           });
}

void VRIExportController::populateExport()
{
    if (isVisible())
        hide();
    delete m_window; // with its submenus
    m_window = new TRContextMenu;
    m_window->setObjectName(QStringLiteral("videoExportMenu"));
    QList<int> configured;
    QList<int> notConfigured;
    for (const int service : exportServiceOrder)
        (m_env.isServiceConfigured && m_env.isServiceConfigured(service) ? configured : notConfigured) << service;
    if (!notConfigured.isEmpty()) {
        auto* others = new TRContextMenu;
        for (const int service : notConfigured)
            populateUploadService(others, service);
        m_others = others;
        m_window->addItemWithTitle(
            TRStrings::text(QStringLiteral("ImageEditorExport"), QStringLiteral("Others")), exportBlankIcon(), [] {},
            others);
        m_window->addSeparator();
    }
    populateShareService(3);
    // The system these menus came from dropped the two on one version; this one keeps them.
    populateShareService(1);
    populateShareService(2);
    populateShareService(4);
    m_window->addSeparator();
    for (const int service : configured)
        populateUploadService(m_window, service);
    populateUploadService(m_window, 12);
    if (!configured.isEmpty())
        m_window->addSeparator();
    m_window->addItemWithTitle(
        TRExportMenuTitles::serviceTitle(0), TRExportMenuIcons::icon(TRExportMenuIcons::serviceIconName(0)),
        [this] {
            hide();
            if (m_exportDelegate)
                m_exportDelegate->uploadToService(0);
        },
        nullptr);
    // The teams of the team-sharing accounts, above the maker's cloud.
    const TRTeamExportRows teams = m_teamRows ? m_teamRows() : TRTeamExportRows();
    if (!teams.isEmpty())
        m_window->addSeparator();
    for (const TRTeamExportRow& team : teams) {
        m_window->addItemWithTitle(team.title, team.menuIcon(), [this, choose = team.choose] {
            const QPoint at = m_window ? m_window->geometry().topLeft() : QPoint();
            hide();
            if (choose)
                choose(at);
        });
    }
    if (m_env.loadFolderList)
        m_env.loadFolderList(this);
}

void VRIExportController::foldersLoaded(const QJsonArray& folders)
{
    if (!m_window)
        return;
    auto* list = new TRContextMenu;
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QJsonObject folder = folders.at(i).toObject();
        QString title = folder.value(QStringLiteral("title")).toString();
        if (title.isEmpty())
            title = TRStrings::text(QStringLiteral("ImageEditorExport"), QStringLiteral("Unsorted"));
        const QString id = folder.value(QStringLiteral("id")).toVariant().toString();
        list->addItemWithTitle(title, QIcon(), [this, id] {
            hide();
            if (m_exportDelegate)
                m_exportDelegate->uploadToTavrilenFolder(id);
        });
    }
    if (folders.isEmpty()) {
        delete list;
        return;
    }
    m_trFolders = list;
    m_window->setSubmenu(list, TRExportMenuTitles::serviceTitle(0));
}

void VRIExportController::showForWindow(QWidget* window, QPoint below)
{
    if (!m_window)
        populateExport();
    if (isVisible())
        hide();
    m_window->updateSize();
    const QSize size = m_window->size();
    QPoint origin = below;
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (origin.x() + size.width() > area.right() + 1)
            origin.setX(area.right() + 1 - size.width());
        if (origin.y() + size.height() > area.bottom() + 1)
            origin.setY(area.bottom() + 1 - size.height());
    }
    m_window->move(origin);
    m_window->show();
    m_window->raise();
}

void VRIExportController::hide()
{
    if (m_window)
        m_window->orderOut();
}

bool VRIExportController::isVisible() const
{
    return m_window && m_window->isVisible();
}
