#include "preferences/TROverView.h"

#include <QPaintEvent>
#include <QPainter>

TROverView::TROverView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TROverView::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void TROverView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(event->rect(), m_backColor);
}
