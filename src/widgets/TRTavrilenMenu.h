#pragma once

#include <QKeySequence>
#include <QMenuBar>

#include <functional>

class QAction;
class QMenu;
class TRApplicationMenuActions;

// The program's menu bar: the application menu (About, Preferences, Hide, Quit), File (Open,
// Upload to iCloud Drive), Edit (Undo, Redo, Cut, Copy, Paste, Select All) and Window
// (Minimize, Zoom). Windows with menus of their own (the image editor, the video viewer) derive
// from it and add their items with the item-building operations. Items without a target go to
// the first responder: the focused widget, or the nearest of its parents, that has the slot.
class TRTavrilenMenu : public QMenuBar {
    Q_OBJECT
public:
    // The application's own commands go to actions; none leaves those items disabled.
    explicit TRTavrilenMenu(TRApplicationMenuActions* actions, QWidget* parent = nullptr);

    // The items' titles: the "TRTavrilenMenu" string table's text of the key.
    static QString localizeP(const QString& key);
    // The program's name, as the About, Hide and Quit titles show it.
    static QString productName();

    // Item building; every item and menu is new and unattached.
    QAction* itemDivider();
    QMenu* createSubmenuWithTitle(const QString& title);
    QAction* itemWithTitle(const QString& title, QMenu* submenu);
    // An item that runs the action.
    QAction* itemWithTitle(const QString& title, std::function<void()> action, const QKeySequence& key = {});
    // An item for the first responder's slot (a slot name without arguments, "paste").
    QAction* itemWithTitle(const QString& title, const char* slot, const QKeySequence& key = {});

    // Runs the slot on the first responder; false when none has it.
    bool sendToFirstResponder(const char* slot);

protected:
    // Undo, Redo and Copy: the first responder's here; subclasses take them over.
    virtual void undo();
    virtual void redo();
    virtual void copy();
    // Brings the items' enabled states up to date; called before a menu opens.
    virtual void validateItems() { }

    TRApplicationMenuActions* m_actions;
    QMenu* appMenu;
    QAction* appItem;
    QAction* appAboutItem;
    QAction* appAboutDivider;
    QAction* appPrefsItem;
    QAction* appPrefsDivider;
    QAction* appHideItem;
    QAction* appHideDivider;
    QAction* appQuitItem;
    QMenu* fileMenu;
    QAction* fileItem;
    QAction* fileOpenItem;
    QAction* fileUploadToiCloud;
    QMenu* editMenu;
    QAction* editItem;
    QAction* editUndoItem;
    QAction* editRedoItem;
    QAction* editActionChainDivider;
    QAction* editCutItem;
    QAction* editCopyItem;
    QAction* editPasteItem;
    QAction* editSelectAllItem;
    QMenu* windowMenu;
    QAction* windowItem;
    QAction* windowMinimizeItem;
    QAction* windowZoomItem;
};
