#pragma once

#include "widgets/TRContextMenuItemDelegate.h"
#include "widgets/TRContextMenuSubmenuDelegate.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>

class TRContextMenuItem;
class TRContextMenuSubmenu;
class TRContextMenuTextItem;
class TRContextMenuView;

// The program's own pop-up menu: a borderless, transparent window whose panel holds its rows,
// stacked upwards in the order added (the first row is the lowest) and all as wide as the widest.
// The window sizes itself to its rows; its owner places it, shows it and hides it. The pointer
// selects rows; resting on a submenu row opens its submenu beside it (on the left near the
// screen's right edge); clicking a row runs its action.
//
// A submenu given to a menu becomes its child window and is deleted with it.
class TRContextMenu : public QWidget, public TRContextMenuItemDelegate, public TRContextMenuSubmenuDelegate {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // How long a submenu stays after the pointer left its row, and a row its selection.
    static constexpr int submenuHideDelayMs = 500;
    static constexpr int deselectDelayMs = 100;

    TRContextMenu();
    ~TRContextMenu() override;

    TRContextMenuTextItem* addItemWithTitle(const QString& title, const QIcon& icon = {}, Action action = {});
    TRContextMenuSubmenu* addItemWithTitle(const QString& title, const QIcon& icon, Action action,
                                           TRContextMenu* andSubmenu);
    // The last submenu row of the title gets the submenu; with none, the submenu has no row.
    void setSubmenu(TRContextMenu* submenu, const QString& forItemWithTitle);
    void addSeparator();
    // Empties the menu; the window keeps its size until the next row is added.
    void removeAllItems();
    // Sizes the window to its rows, keeping its top-left corner.
    void updateSize();

    QList<TRContextMenuItem*> items() const { return m_items; }
    // The rows' frames in the panel, measured from its bottom-left corner.
    QRectF itemFrame(const TRContextMenuItem* item) const;
    TRContextMenuItem* selectedItem() const;
    TRContextMenu* openSubmenu() const { return m_openSubmenu; }
    TRContextMenuView* menuView() const { return m_view; }

    int menuRounded() const;
    void setMenuRounded(int rounded);

    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // The parent menu while this one is open as its submenu; not owned.
    TRContextMenuSubmenuDelegate* submenuDelegate() const { return m_submenuDelegate; }
    void setSubmenuDelegate(TRContextMenuSubmenuDelegate* delegate);
    // The parent's row that opens this menu.
    TRContextMenuSubmenu* submenuItem() const;
    void setSubmenuItem(TRContextMenuSubmenu* item);

    // Hides the open submenu (sender: unused).
    void submenuHide();
    void deselectItem(TRContextMenuItem* item);
    // Hides the menu and its open submenu.
    void orderOut() { hide(); }

    void menuItemMouseEntered(TRContextMenuItem* item) override;
    void menuItemMouseExited(TRContextMenuItem* item) override;
    void menuItemMouseClicked(TRContextMenuItem* item) override;
    void submenuMouseEntered(TRContextMenu* submenu) override;
    void submenuMouseExited(TRContextMenu* submenu) override;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addItem(TRContextMenuItem* item);
    void takeSubmenu(TRContextMenu* submenu);
    void layoutItems();
    void openSubmenuOf(TRContextMenuSubmenu* item);

    TRContextMenuView* m_view;
    QList<TRContextMenuItem*> m_items;
    QList<QRectF> m_frames;
    QPointer<TRContextMenu> m_openSubmenu;
    QTimer m_submenuTimer;
    QTimer m_deselectTimer;
    QPointer<TRContextMenuItem> m_deselectTarget;
    bool m_selected = false;
    TRContextMenuSubmenuDelegate* m_submenuDelegate = nullptr;
    QPointer<TRContextMenuSubmenu> m_submenuItem;
};
