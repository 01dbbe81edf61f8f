#include "widgets/TRTavrilenMenu.h"

#include "foundation/TRStrings.h"
#include "widgets/TRApplicationMenuActions.h"
#include "widgets/TRExportMenuTitles.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>

TRTavrilenMenu::TRTavrilenMenu(TRApplicationMenuActions* actions, QWidget* parent)
    : QMenuBar(parent)
    , m_actions(actions)
{
    setNativeMenuBar(false);
    const QString product = productName();
    const auto application = [this](void (TRApplicationMenuActions::*command)()) {
        return [this, command] {
            if (m_actions)
                (m_actions->*command)();
        };
    };

    appMenu = createSubmenuWithTitle(product);
    appAboutItem
        = itemWithTitle(TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("About"), {product}),
                        application(&TRApplicationMenuActions::about));
    appAboutDivider = itemDivider();
    appPrefsItem
        = itemWithTitle(localizeP(QStringLiteral("Preferences")), application(&TRApplicationMenuActions::preferences),
                        QKeySequence(Qt::CTRL | Qt::Key_Comma));
    appPrefsDivider = itemDivider();
    // No application hiding on X11: Hide puts the menu's window away.
    appHideItem = itemWithTitle(
        TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("Hide"), {product}),
        [this] { window()->close(); }, QKeySequence(Qt::CTRL | Qt::Key_H));
    appHideDivider = itemDivider();
    appQuitItem = itemWithTitle(TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("Quit"), {product}),
                                application(&TRApplicationMenuActions::quit), QKeySequence(Qt::CTRL | Qt::Key_Q));
    appMenu->addActions(
        {appAboutItem, appAboutDivider, appPrefsItem, appPrefsDivider, appHideItem, appHideDivider, appQuitItem});

    fileMenu = createSubmenuWithTitle(localizeP(QStringLiteral("File")));
    fileOpenItem = itemWithTitle(localizeP(QStringLiteral("Open")), application(&TRApplicationMenuActions::open),
                                 QKeySequence(Qt::CTRL | Qt::Key_O));
    fileUploadToiCloud
        = itemWithTitle(TRExportMenuTitles::copyToSyncedFolderTitle(),
                        application(&TRApplicationMenuActions::uploadToiCloud), QKeySequence(Qt::CTRL | Qt::Key_I));
    fileMenu->addActions({fileOpenItem, fileUploadToiCloud});

    editMenu = createSubmenuWithTitle(localizeP(QStringLiteral("Edit")));
    editUndoItem = itemWithTitle(
        localizeP(QStringLiteral("Undo")), [this] { undo(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
    editRedoItem = itemWithTitle(
        localizeP(QStringLiteral("Redo")), [this] { redo(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    editActionChainDivider = itemDivider();
    editCutItem = itemWithTitle(localizeP(QStringLiteral("Cut")), "cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    editCopyItem = itemWithTitle(
        localizeP(QStringLiteral("Copy")), [this] { copy(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    editPasteItem = itemWithTitle(localizeP(QStringLiteral("Paste")), "paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    editSelectAllItem
        = itemWithTitle(localizeP(QStringLiteral("Select All")), "selectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    editMenu->addActions({editUndoItem, editRedoItem, editActionChainDivider, editCutItem, editCopyItem, editPasteItem,
                          editSelectAllItem});

    windowMenu = createSubmenuWithTitle(localizeP(QStringLiteral("Window")));
    windowMinimizeItem = itemWithTitle(
        localizeP(QStringLiteral("Minimize")), [this] { window()->showMinimized(); },
        QKeySequence(Qt::CTRL | Qt::Key_M));
    windowZoomItem = itemWithTitle(localizeP(QStringLiteral("Zoom")), [this] {
        if (window()->isMaximized())
            window()->showNormal();
        else
            window()->showMaximized();
    });
    windowMenu->addActions({windowMinimizeItem, windowZoomItem});

    appItem = itemWithTitle(product, appMenu);
    fileItem = itemWithTitle(fileMenu->title(), fileMenu);
    editItem = itemWithTitle(editMenu->title(), editMenu);
    windowItem = itemWithTitle(windowMenu->title(), windowMenu);
    addActions({appItem, fileItem, editItem, windowItem});
    for (QAction* item : {appAboutItem, appPrefsItem, appQuitItem, fileOpenItem, fileUploadToiCloud})
        item->setEnabled(m_actions != nullptr);
}

QString TRTavrilenMenu::localizeP(const QString& key)
{
    return TRStrings::text(QStringLiteral("TRTavrilenMenu"), key);
}

QString TRTavrilenMenu::productName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tavrilen") : name;
}

QAction* TRTavrilenMenu::itemDivider()
{
    auto* divider = new QAction(this);
    divider->setSeparator(true);
    return divider;
}

QMenu* TRTavrilenMenu::createSubmenuWithTitle(const QString& title)
{
    auto* menu = new QMenu(title, this);
    connect(menu, &QMenu::aboutToShow, this, [this] { validateItems(); });
    return menu;
}

QAction* TRTavrilenMenu::itemWithTitle(const QString& title, QMenu* submenu)
{
    auto* item = new QAction(title, this);
    item->setMenu(submenu);
    return item;
}

QAction* TRTavrilenMenu::itemWithTitle(const QString& title, std::function<void()> action, const QKeySequence& key)
{
    auto* item = new QAction(title, this);
    item->setShortcut(key);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return item;
}

QAction* TRTavrilenMenu::itemWithTitle(const QString& title, const char* slot, const QKeySequence& key)
{
    return itemWithTitle(
        title, [this, slot] { sendToFirstResponder(slot); }, key);
}

bool TRTavrilenMenu::sendToFirstResponder(const char* slot)
{
    QWidget* responder = QApplication::focusWidget();
    if (!responder || responder->window() != window())
        responder = window();
    const QByteArray signature = QByteArray(slot) + "()";
    for (; responder; responder = responder->parentWidget()) {
        if (responder->metaObject()->indexOfMethod(signature.constData()) >= 0)
            return QMetaObject::invokeMethod(responder, slot);
    }
    return false;
}

void TRTavrilenMenu::undo()
{
    sendToFirstResponder("undo");
}

void TRTavrilenMenu::redo()
{
    sendToFirstResponder("redo");
}

void TRTavrilenMenu::copy()
{
    sendToFirstResponder("copy");
}
