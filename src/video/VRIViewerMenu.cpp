/*
 * Adds the viewer's commands to menus that the base class provides and sends each one to the
 * delegate. The constructor does all the work: it makes the items, inserts them before known
 * actions of the File and Edit menus, then appends the Controls submenu. The delegate is held by
 * reference and called whenever an item is triggered, so it must outlive the menu.
 */
#include "video/VRIViewerMenu.h"

#include "foundation/TRStrings.h"
#include "video/VRIViewerMenuDelegate.h"

#include <QAction>
#include <QMenu>

VRIViewerMenu::VRIViewerMenu(VRIViewerMenuDelegate& delegate, TRApplicationMenuActions* actions, QWidget* parent)
    : TRTavrilenMenu(actions, parent)
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("VRIViewerMenu"));
    // Turns a delegate method into a handler. The inner lambda copies the method pointer, because
    // the parameter is gone by the time the item is triggered.
    const auto command
        = [this](void (VRIViewerMenuDelegate::*call)()) { return [this, call] { (m_delegate.*call)(); }; };

    // File, right after Open.
    m_fileNewItem = itemWithTitle(localizeC(QStringLiteral("New")), command(&VRIViewerMenuDelegate::menuClose),
                                  QKeySequence(Qt::CTRL | Qt::Key_N));
    // Shares menuClose with New, so a change to that method affects both items.
    m_fileCloseItem = itemWithTitle(localizeC(QStringLiteral("Close")), command(&VRIViewerMenuDelegate::menuClose),
                                    QKeySequence(Qt::CTRL | Qt::Key_W));
    m_fileSaveItem = itemWithTitle(localizeC(QStringLiteral("Save")), command(&VRIViewerMenuDelegate::menuSave),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    m_fileUploadItem = itemWithTitle(localizeC(QStringLiteral("Upload")), command(&VRIViewerMenuDelegate::menuUpload),
                                     QKeySequence(Qt::CTRL | Qt::Key_U));
    m_fileEmailItem = itemWithTitle(localizeC(QStringLiteral("Email")), command(&VRIViewerMenuDelegate::menuEmail));
    // insertActions puts the items before the given action, in list order, so Email ends up
    // directly above the cloud-drive item.
    fileMenu->insertActions(fileUploadToiCloud,
                            {m_fileNewItem, m_fileCloseItem, m_fileSaveItem, m_fileUploadItem, m_fileEmailItem});
    // The cloud-drive item sends the movie while this menu is the one shown.
    disconnect(fileUploadToiCloud, &QAction::triggered, nullptr, nullptr);
    // The disconnect dropped every receiver of this signal; without it an earlier handler would
    // run beside the delegate's.
    connect(fileUploadToiCloud, &QAction::triggered, this, [this] { m_delegate.uploadToICloud(); });
    fileUploadToiCloud->setEnabled(true);

    // Edit, right after the action-chain divider.
    m_editChangeTitleItem
        = itemWithTitle(localizeC(QStringLiteral("ChangeTitle")), command(&VRIViewerMenuDelegate::menuChangeTitle),
                        QKeySequence(Qt::CTRL | Qt::Key_T));
    m_editChangeTitleDivider = itemDivider();
    editMenu->insertActions(editCutItem, {m_editChangeTitleItem, m_editChangeTitleDivider});

    // Language 1 selects the Russian titles, which are written out here instead of coming from the
    // string table.
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_controlsMenu = createSubmenuWithTitle(russian ? QStringLiteral("Управление") : QStringLiteral("Controls"));
    m_controlsMenu->addActions(
        {itemWithTitle(russian ? QStringLiteral("Старт/Пауза") : QStringLiteral("Play/Pause"),
                       command(&VRIViewerMenuDelegate::playPause), QKeySequence(Qt::CTRL | Qt::Key_P)),
         itemWithTitle(russian ? QStringLiteral("В начало") : QStringLiteral("To start"),
                       command(&VRIViewerMenuDelegate::toStart), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft))});
    addAction(itemWithTitle(m_controlsMenu->title(), m_controlsMenu));
}

QString VRIViewerMenu::localizeC(const QString& key)
{
    return TRStrings::text(QStringLiteral("VRIViewerMenu"), key);
}
