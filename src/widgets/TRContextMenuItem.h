#pragma once

#include <QWidget>

class TRContextMenuItemDelegate;

// The base of a pop-up menu's rows: reports the pointer entering, leaving and clicking to its
// delegate (the menu) and shows whether it is selected. itemWidth and itemHeight are the size
// the row asks for (0 here).
class TRContextMenuItem : public QWidget {
    Q_OBJECT
public:
    explicit TRContextMenuItem(QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    // Not owned: the menu, which holds the item.
    TRContextMenuItemDelegate* itemDelegate() const { return m_itemDelegate; }
    void setItemDelegate(TRContextMenuItemDelegate* delegate) { m_itemDelegate = delegate; }

    virtual double itemWidth() const { return 0; }
    virtual double itemHeight() const { return 0; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Called on a click; the base reports it to the delegate.
    virtual void clicked();

private:
    bool m_selected = false;
    TRContextMenuItemDelegate* m_itemDelegate = nullptr;
};
