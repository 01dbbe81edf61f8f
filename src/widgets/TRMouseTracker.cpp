#include "widgets/TRMouseTracker.h"

#include "widgets/TRMouseTrackerDelegate.h"

TRMouseTracker::TRMouseTracker(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TRMouseTracker::enterEvent(QEnterEvent* event)
{
    if (m_delegate)
        m_delegate->mouseEntered(this);
    QAbstractButton::enterEvent(event);
}

void TRMouseTracker::leaveEvent(QEvent* event)
{
    if (m_delegate)
        m_delegate->mouseExited(this);
    QAbstractButton::leaveEvent(event);
}
