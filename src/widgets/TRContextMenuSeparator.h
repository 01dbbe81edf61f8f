#pragma once

#include "widgets/TRContextMenuItem.h"

// A thin line between groups of menu rows: 11 points high, as wide as the menu.
class TRContextMenuSeparator : public TRContextMenuItem {
    Q_OBJECT
public:
    using TRContextMenuItem::TRContextMenuItem;

    double itemWidth() const override { return 0; }
    double itemHeight() const override { return 11; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
