/*
 * Turns Qt's enter, leave and release events into calls on the delegate, if one is set. Clicks
 * pass through the virtual clicked(), where subclasses add their own work.
 */
#include "widgets/TRContextMenuItem.h"

#include "widgets/TRContextMenuItemDelegate.h"

#include <QMouseEvent>

TRContextMenuItem::TRContextMenuItem(QWidget* parent)
    : QWidget(parent)
{
}

void TRContextMenuItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TRContextMenuItem::enterEvent(QEnterEvent* event)
{
    if (m_itemDelegate)
        m_itemDelegate->menuItemMouseEntered(this);
    QWidget::enterEvent(event);
}

void TRContextMenuItem::leaveEvent(QEvent* event)
{
    if (m_itemDelegate)
        m_itemDelegate->menuItemMouseExited(this);
    QWidget::leaveEvent(event);
}

void TRContextMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row, after dragging off it, is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clicked();
}

void TRContextMenuItem::clicked()
{
    if (m_itemDelegate)
        m_itemDelegate->menuItemMouseClicked(this);
}
