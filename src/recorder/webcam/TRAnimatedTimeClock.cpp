#include "recorder/webcam/TRAnimatedTimeClock.h"

#include <QPainter>
#include <QPainterPath>

TRAnimatedTimeClock::TRAnimatedTimeClock(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TRAnimatedTimeClock::StartTimer()
{
    show();
    m_timingFull = 3;
    m_time = 0;
    m_timingDegrees = 360;
}

void TRAnimatedTimeClock::StopTimer()
{
    m_time = 100.0f;
    hide();
}

void TRAnimatedTimeClock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(27, 27);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawEllipse(centre, 24, 24);
    // The pie runs counter-clockwise from the top by the degrees left.
    QPainterPath pie;
    pie.moveTo(centre);
    pie.arcTo(QRectF(centre.x() - 24, centre.y() - 24, 48, 48), 90, double(m_timingDegrees));
    pie.closeSubpath();
    painter.setBrush(QColor(0, 0, 0, 102));
    painter.drawPath(pie);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(centre.x() - 24, centre.y() - 24, 48, 48), Qt::AlignCenter, QString::number(m_timingFull));
}
