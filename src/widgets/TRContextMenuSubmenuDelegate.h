#pragma once

class TRContextMenu;

// Hears the pointer entering and leaving a submenu's panel (the parent menu).
class TRContextMenuSubmenuDelegate {
public:
    virtual ~TRContextMenuSubmenuDelegate() = default;

    virtual void submenuMouseEntered(TRContextMenu* submenu) = 0;
    virtual void submenuMouseExited(TRContextMenu* submenu) = 0;
};
