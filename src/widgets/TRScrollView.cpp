#include "widgets/TRScrollView.h"

#include <QWheelEvent>

TRScrollView::TRScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void TRScrollView::setIsScrollingDisabled(bool disabled)
{
    m_isScrollingDisabled = disabled;
    const Qt::ScrollBarPolicy policy = disabled ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void TRScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_isScrollingDisabled) {
        event->accept(); // swallowed: nothing around scrolls either
        return;
    }
    QScrollArea::wheelEvent(event);
}
