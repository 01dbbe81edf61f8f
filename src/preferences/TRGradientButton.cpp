#include "preferences/TRGradientButton.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor gradientOnStart(0x37, 0x37, 0x37);
const QColor gradientOnEnd(0x89, 0x89, 0x89);
const QColor gradientOnBorder(0x5b, 0x5b, 0x5b);
} // namespace

TRGradientButton::TRGradientButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TRGradientButton::setTag(int tag)
{
    m_tag = tag;
    setCheckable(isToggle());
    update();
}

int TRGradientButton::state() const
{
    return (isToggle() ? isChecked() : isDown()) ? 1 : 0;
}

void TRGradientButton::setState(int state)
{
    if (isToggle())
        setChecked(state == 1);
    else
        setDown(state == 1);
    update();
}

void TRGradientButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

TRGradientButton::Look TRGradientButton::look() const
{
    Look look;
    const bool on = state() == 1;
    if (isToggle() && on) {
        look.startColor = gradientOnStart;
        look.endColor = gradientOnEnd;
        look.titleColor = Qt::white;
        if (m_outerBorderColor)
            look.outerBorder = gradientOnBorder;
        if (m_innerBorderColor)
            look.innerBorder = gradientOnBorder;
        return look;
    }
    // Held, the gradient turns upside down.
    look.startColor = on ? m_bottomColor : m_topColor;
    look.endColor = on ? m_topColor : m_bottomColor;
    look.titleColor = isToggle() ? QColor(Qt::black) : m_textColor;
    look.outerBorder = m_outerBorderColor;
    look.innerBorder = m_innerBorderColor;
    return look;
}

QSize TRGradientButton::sizeHint() const
{
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    return QSize(title.width() + 24, std::max(title.height() + 8, 25));
}

void TRGradientButton::mousePressEvent(QMouseEvent* event)
{
    if (m_isButtonPressed) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TRGradientButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_isButtonPressed && isToggle()) {
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void TRGradientButton::paintEvent(QPaintEvent*)
{
    const Look current = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outerRect(0.5, 0.5, width() - 1, height() - 1);
    QPainterPath outer;
    outer.addRoundedRect(outerRect, m_borderRadius, m_borderRadius);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, current.startColor);
    gradient.setColorAt(1, current.endColor);
    painter.fillPath(outer, gradient);
    if (current.outerBorder) {
        painter.setPen(QPen(*current.outerBorder, 1));
        painter.drawPath(outer);
    }
    if (current.innerBorder) {
        QPainterPath inner;
        const qreal radius = std::max(0, m_borderRadius - 2);
        inner.addRoundedRect(QRectF(1.5, 1.5, width() - 3, height() - 3), radius, radius);
        painter.setPen(QPen(*current.innerBorder, 1));
        painter.drawPath(inner);
    }
    painter.setPen(current.titleColor);
    painter.setFont(font());
    if (!icon().isNull()) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
    painter.drawText(rect(), Qt::AlignCenter, text());
}
