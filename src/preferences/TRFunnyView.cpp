#include "preferences/TRFunnyView.h"

#include <QPainter>

TRFunnyView::TRFunnyView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TRFunnyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF all(rect());
    painter.fillRect(all, QColor(0xb8, 0xb8, 0xb8, 122));
    painter.fillRect(all.adjusted(1, 1, -1, -1), QColor(0xff, 0xff, 0xff, 122));
    painter.fillRect(all.adjusted(2, 2, -2, -2), QColor(0xe3, 0xe6, 0xea, 122));
}
