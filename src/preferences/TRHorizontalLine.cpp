#include "preferences/TRHorizontalLine.h"

#include "foundation/TRGeometry.h"

#include <QPainter>

TRHorizontalLine::TRHorizontalLine(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF TRHorizontalLine::filledRect() const
{
    // The upper half: from the middle up, counted from the bottom edge.
    const qreal w = width();
    const qreal h = height();
    return TRGeometry::flipped(QRectF(0, h / 2, w, h / 2), h);
}

void TRHorizontalLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(filledRect(), QColor(0xd1, 0xd1, 0xd1));
}
