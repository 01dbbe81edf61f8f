#include "editor/TRImageEditorMenu.h"

#include "editor/TRImageEditorToolbarDelegate.h"
#include "foundation/TRStrings.h"

#include <QAction>
#include <QMenu>

namespace {

using Delegate = TRImageEditorToolbarDelegate;

QKeySequence ctrl(int key)
{
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence ctrlWith(Qt::KeyboardModifiers modifiers, int key)
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier | modifiers, static_cast<Qt::Key>(key)));
}

} // namespace

TRImageEditorMenu::TRImageEditorMenu(TRImageEditorToolbarDelegate& delegate, TRApplicationMenuActions* actions,
                                     QWidget* parent)
    : TRTavrilenMenu(actions, parent)
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("TRImageEditorMenu"));

    // File: after Open, New, a separator, then the commands that take the image out.
    QList<QAction*> file = {add(QStringLiteral("New"), &Delegate::toolbarNew, ctrl(Qt::Key_N)),
                            itemDivider(),
                            add(QStringLiteral("Close"), &Delegate::toolbarClose, ctrl(Qt::Key_W)),
                            add(QStringLiteral("Save"), &Delegate::toolbarSave, ctrl(Qt::Key_S)),
                            add(QStringLiteral("Upload"), &Delegate::toolbarUpload, ctrl(Qt::Key_U)),
                            add(QStringLiteral("Print"), &Delegate::toolbarPrint, ctrl(Qt::Key_P)),
                            add(QStringLiteral("ExternalEditor"), &Delegate::toolbarExternalEditor, ctrl(Qt::Key_E)),
                            add(QStringLiteral("Email"), &Delegate::toolbarEmail)};
    fileMenu->insertActions(fileUploadToiCloud, file);

    // Edit: Undo, Redo, copy and close, Wipe, the separator, the title, a separator, Cut, Copy…
    auto* copyAndClose = itemWithTitle(
        TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Копировать и закрыть редактор")
                                            : QStringLiteral("Copy and close editor"),
        [this] { m_delegate.editorCopyAndClose(); }, ctrlWith(Qt::AltModifier, Qt::Key_C));
    copyAndClose->setObjectName(QStringLiteral("CopyAndClose"));
    m_wipeItem = add(QStringLiteral("Wipe"), &Delegate::toolbarWipe);
    editMenu->insertActions(editActionChainDivider, {copyAndClose, m_wipeItem});
    editMenu->insertActions(
        editCutItem,
        {add(QStringLiteral("ChangeTitle"), &Delegate::toolbarChangeTitle, ctrl(Qt::Key_T)), itemDivider()});
    editUndoItem->setObjectName(QStringLiteral("Undo"));
    editRedoItem->setObjectName(QStringLiteral("Redo"));

    m_viewMenu = createSubmenuWithTitle(localizeC(QStringLiteral("View")));
    QAction* zoomIn = add(QStringLiteral("ZoomIn"), &Delegate::toolbarZoomIn, ctrl(Qt::Key_Plus));
    // "+" is a shifted key on most layouts: Ctrl and the key under it zoom in too.
    zoomIn->setShortcuts({ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal)});
    m_viewMenu->addActions({zoomIn, add(QStringLiteral("ZoomOut"), &Delegate::toolbarZoomOut, ctrl(Qt::Key_Minus)),
                            add(QStringLiteral("OriginalSize"), &Delegate::toolbarZoomOriginal, ctrl(Qt::Key_0)),
                            add(QStringLiteral("Fit"), &Delegate::toolbarFit, ctrlWith(Qt::ShiftModifier, Qt::Key_0))});

    m_toolsMenu = createSubmenuWithTitle(localizeC(QStringLiteral("Tools")));
    m_toolsMenu->addActions({
        add(QStringLiteral("InsertScreenshot"), &Delegate::toolbarInsertScreenshot,
            ctrlWith(Qt::ShiftModifier, Qt::Key_Plus)),
        add(QStringLiteral("InsertImage"), &Delegate::toolbarInsertImage, ctrlWith(Qt::AltModifier, Qt::Key_Plus)),
        add(QStringLiteral("InsertCroppedItem"), &Delegate::toolbarInsertCroppedArea,
            ctrlWith(Qt::AltModifier, Qt::Key_R)),
        add(QStringLiteral("Rotate+"), &Delegate::toolbarRotateClockwise, ctrlWith(Qt::AltModifier, Qt::Key_Right)),
        add(QStringLiteral("Rotate-"), &Delegate::toolbarRotateCounterclockwise,
            ctrlWith(Qt::AltModifier, Qt::Key_Left)),
        itemDivider(),
        add(QStringLiteral("Arrow"), &Delegate::toolbarArrow, ctrl(Qt::Key_1)),
        add(QStringLiteral("Rectangle"), &Delegate::toolbarRectangle, ctrl(Qt::Key_2)),
        add(QStringLiteral("Line"), &Delegate::toolbarLine, ctrl(Qt::Key_3)),
        add(QStringLiteral("Oval"), &Delegate::toolbarOval, ctrl(Qt::Key_4)),
        add(QStringLiteral("Pen"), &Delegate::toolbarPen, ctrl(Qt::Key_5)),
        add(QStringLiteral("Text"), &Delegate::toolbarText, ctrl(Qt::Key_6)),
        add(QStringLiteral("Bubble"), &Delegate::toolbarBubble, ctrl(Qt::Key_7)),
        add(QStringLiteral("Blur"), &Delegate::toolbarBlur, ctrl(Qt::Key_8)),
        add(QStringLiteral("Crop"), &Delegate::toolbarCrop),
        add(QStringLiteral("Resize"), &Delegate::toolbarResize),
        add(QStringLiteral("dec"), &Delegate::toolbarWidthDecrease, ctrl(Qt::Key_BracketLeft)),
        add(QStringLiteral("inc"), &Delegate::toolbarWidthIncrease, ctrl(Qt::Key_BracketRight)),
    });

    // View and Tools go between Edit and Window.
    insertAction(windowItem, itemWithTitle(m_viewMenu->title(), m_viewMenu));
    insertAction(windowItem, itemWithTitle(m_toolsMenu->title(), m_toolsMenu));
    validateItems();
}

QString TRImageEditorMenu::localizeC(const QString& key)
{
    return TRStrings::text(QStringLiteral("TRImageEditorMenu"), key);
}

QAction* TRImageEditorMenu::add(const QString& key, void (TRImageEditorToolbarDelegate::*command)(),
                                const QKeySequence& shortcut)
{
    QAction* action = itemWithTitle(
        localizeC(key), [this, command] { (m_delegate.*command)(); }, shortcut);
    action->setObjectName(key);
    return action;
}

QAction* TRImageEditorMenu::item(const QString& key) const
{
    return findChild<QAction*>(key);
}

void TRImageEditorMenu::validateItems()
{
    editUndoItem->setEnabled(m_delegate.toolbarCanUndo());
    editRedoItem->setEnabled(m_delegate.toolbarCanRedo());
    m_wipeItem->setEnabled(m_delegate.toolbarCanWipe());
}

void TRImageEditorMenu::undo()
{
    m_delegate.toolbarUndo();
}

void TRImageEditorMenu::redo()
{
    m_delegate.toolbarRedo();
}

void TRImageEditorMenu::copy()
{
    m_delegate.editorCopy();
}
