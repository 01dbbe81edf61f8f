#include "preferences/TRHotkeyDeleteButton.h"

#include "foundation/TRDarkTheme.h"

#include <QPainter>

TRHotkeyDeleteButton::TRHotkeyDeleteButton(const QString& key, QWidget* parent)
    : QAbstractButton(parent)
    , m_key(key)
{
    setObjectName(QStringLiteral("delete:") + key);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TRHotkeyDeleteButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void TRHotkeyDeleteButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void TRHotkeyDeleteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_hovered ? 1.0 : 0.5);
    QPen pen(TRDarkTheme::isDarkMode() ? QColor(0xd1, 0xd1, 0xd2) : QColor(0x54, 0x54, 0x54), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}
