#pragma once

#include "widgets/TRTavrilenMenu.h"

class TRImageEditorToolbarDelegate;

// The image editor's menu bar: the application's menus with the editor's commands added (File:
// New, Close, Save, Upload, Print, external editor, e-mail; Edit: copy and close, Wipe, the
// title; View: the zoom; Tools: insertion, rotation, the drawing tools, crop, resize and the
// line width), each with its shortcut. Every item goes to the controller; Undo, Redo and Wipe
// are enabled as the controller says.
class TRImageEditorMenu : public TRTavrilenMenu {
    Q_OBJECT
public:
    TRImageEditorMenu(TRImageEditorToolbarDelegate& delegate, TRApplicationMenuActions* actions,
                      QWidget* parent = nullptr);

    // The "TRImageEditorMenu" string table's text of the key; the key itself without one.
    static QString localizeC(const QString& key);

    void validateItems() override;

    // The items by their menu's title key ("Undo", "Wipe", "ZoomIn", "Arrow", …).
    QAction* item(const QString& key) const;
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* toolsMenu() const { return m_toolsMenu; }
    QMenu* fileMenuOfBar() const { return fileMenu; }
    QMenu* editMenuOfBar() const { return editMenu; }

protected:
    void undo() override;
    void redo() override;
    void copy() override;

private:
    QAction* add(const QString& key, void (TRImageEditorToolbarDelegate::*command)(), const QKeySequence& key_ = {});

    TRImageEditorToolbarDelegate& m_delegate;
    QMenu* m_viewMenu;
    QMenu* m_toolsMenu;
    QAction* m_wipeItem = nullptr;
};
