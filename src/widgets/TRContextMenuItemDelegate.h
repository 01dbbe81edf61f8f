#pragma once

class TRContextMenuItem;

// Hears the pointer on a menu's items (the menu itself).
class TRContextMenuItemDelegate {
public:
    virtual ~TRContextMenuItemDelegate() = default;

    virtual void menuItemMouseEntered(TRContextMenuItem* item) = 0;
    virtual void menuItemMouseExited(TRContextMenuItem* item) = 0;
    virtual void menuItemMouseClicked(TRContextMenuItem* item) = 0;
};
