#pragma once

#include "widgets/TRContextMenuTextItem.h"

#include <QPointer>

class TRContextMenu;

// A menu row that opens another menu beside itself while the pointer rests on it; drawn with a
// small arrow pointing right when it has a submenu.
class TRContextMenuSubmenu : public TRContextMenuTextItem {
    Q_OBJECT
public:
    static constexpr double arrowWidth = 7;
    static constexpr double arrowSpace = 10;

    using TRContextMenuTextItem::TRContextMenuTextItem;

    TRContextMenu* submenu() const { return m_submenu; }
    void setSubmenu(TRContextMenu* submenu);

    double itemWidth() const override { return TRContextMenuTextItem::itemWidth() + arrowWidth + arrowSpace; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TRContextMenu> m_submenu;
};
