#include "editor/TRScroller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// A knob stays large enough to be taken with the pointer.
constexpr int minimumKnob = 18;

} // namespace

TRScroller::TRScroller(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
}

int TRScroller::thickness()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TRScroller::setValue(double value)
{
    value = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void TRScroller::setKnobProportion(double proportion)
{
    proportion = std::clamp(std::isfinite(proportion) ? proportion : 1.0, 0.0, 1.0);
    if (proportion == m_proportion)
        return;
    m_proportion = proportion;
    update();
}

int TRScroller::trackLength() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

int TRScroller::along(const QPointF& point) const
{
    return static_cast<int>(m_orientation == Qt::Horizontal ? point.x() : point.y());
}

QRect TRScroller::knobRect() const
{
    const int track = trackLength();
    const int knob = std::min(track, std::max(minimumKnob, static_cast<int>(std::lround(track * m_proportion))));
    const int start = static_cast<int>(std::lround((track - knob) * m_value));
    return m_orientation == Qt::Horizontal ? QRect(start, 0, knob, height()) : QRect(0, start, width(), knob);
}

void TRScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    const QRectF knob = QRectF(knobRect()).adjusted(2, 2, -2, -2);
    const qreal radius = std::min(knob.width(), knob.height()) / 2;
    painter.drawRoundedRect(knob, radius, radius);
}

void TRScroller::moveKnobTo(double knobStart)
{
    const QRect knob = knobRect();
    const int room = trackLength() - (m_orientation == Qt::Horizontal ? knob.width() : knob.height());
    if (room <= 0)
        return;
    const double value = std::clamp(knobStart / room, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
    if (m_action)
        m_action(m_value);
}

void TRScroller::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QRect knob = knobRect();
    const int knobStart = m_orientation == Qt::Horizontal ? knob.x() : knob.y();
    const int knobLength = m_orientation == Qt::Horizontal ? knob.width() : knob.height();
    const int at = along(event->position());
    if (knob.contains(event->position().toPoint())) {
        m_grab = at - knobStart;
        return;
    }
    // A press beside the knob brings the knob's middle there and goes on as a drag.
    m_grab = knobLength / 2.0;
    moveKnobTo(at - m_grab);
}

void TRScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grab >= 0)
        moveKnobTo(along(event->position()) - m_grab);
}

void TRScroller::mouseReleaseEvent(QMouseEvent*)
{
    m_grab = -1;
}
