#pragma once

#include <QPainterPath>
#include <QWidget>

class TRContextMenuSubmenuDelegate;

// The panel of a pop-up menu: a rounded, shadowed plate inset by the shadow's size, whose top
// corners are round or square as menuRounded says (1: top right round, 2: top left round; the
// bottom corners are always round). Tells its window, and the parent menu of a submenu, when
// the pointer enters and leaves it.
class TRContextMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr double shadowSize() { return 5.0; }
    static constexpr double borderRadius() { return 5.0; }

    explicit TRContextMenuView(QWidget* parent = nullptr);

    int menuRounded() const { return m_menuRounded; }
    void setMenuRounded(int rounded);

    // Not owned: the parent menu while this panel's menu is open as its submenu.
    TRContextMenuSubmenuDelegate* submenuDelegate() const { return m_submenuDelegate; }
    void setSubmenuDelegate(TRContextMenuSubmenuDelegate* delegate) { m_submenuDelegate = delegate; }

    // The plate's outline in the view's coordinates.
    QPainterPath borderPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_menuRounded = 3;
    TRContextMenuSubmenuDelegate* m_submenuDelegate = nullptr;
};
