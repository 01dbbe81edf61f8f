#include "teamsharing/ui/ZMOutlineButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {
const QColor zmBlue(0x4c, 0x81, 0xff);
const QColor zmHoverGrey(0x9a, 0x9b, 0xa0);

void zmFillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}
} // namespace

ZMOutlineButton::ZMOutlineButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ZMOutlineButton::enterEvent(QEnterEvent*)
{
    m_isHovered = true;
    update();
}

void ZMOutlineButton::leaveEvent(QEvent*)
{
    m_isHovered = false;
    update();
}

void ZMOutlineButton::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that leaves the button while pressed shows it idle, as leaving does.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_isHovered) {
        m_isHovered = inside;
        update();
    }
}

void ZMOutlineButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QPushButton::mousePressEvent(event);
    m_isPressed = true;
    update();
}

void ZMOutlineButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QPushButton::mouseReleaseEvent(event);
    const bool wasPressed = std::exchange(m_isPressed, false);
    if (wasPressed && rect().contains(event->position().toPoint()))
        QMetaObject::invokeMethod(
            this, [this] { click(); }, Qt::QueuedConnection);
    update();
}

void ZMOutlineButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QRectF inner = bounds.adjusted(1, 1, -1, -1);
    const QPalette& colours = palette();
    QColor ink;
    if (m_isSharebutton) {
        if (m_isHovered) {
            zmFillRounded(painter, bounds, 5, Qt::white);
            QPainterPath outline;
            outline.addRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            painter.setPen(QPen(zmBlue, 1));
            painter.drawPath(outline);
            ink = zmBlue;
        } else {
            zmFillRounded(painter, bounds, 5, zmBlue);
            ink = Qt::white;
        }
    } else if (m_isHovered) {
        zmFillRounded(painter, bounds, 5, zmHoverGrey);
        ink = Qt::white;
    } else {
        zmFillRounded(painter, bounds, 5, m_outlineColor.isValid() ? m_outlineColor : colours.color(QPalette::Mid));
        zmFillRounded(painter, inner, 4,
                      m_backgroundColor.isValid() ? m_backgroundColor : colours.color(QPalette::Button));
        ink = m_textColor.isValid() ? m_textColor : colours.color(QPalette::ButtonText);
    }
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(bounds, Qt::AlignCenter, text());
}
