#include "preferences/TRHotkeyChangeButton.h"

#include "foundation/TRDarkTheme.h"

#include <QPainter>
#include <QPainterPath>

TRHotkeyChangeButton::TRHotkeyChangeButton(const QString& key, QWidget* parent)
    : QPushButton(parent)
    , m_key(key)
{
    setObjectName(QStringLiteral("change:") + key);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TRHotkeyChangeButton::setActive(bool active)
{
    m_active = active;
    update();
}

void TRHotkeyChangeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TRDarkTheme::isDarkMode();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // The recording row stands out in the selection colour.
    const QColor fill = m_active ? QColor(0x52, 0xa6, 0xf3) : (dark ? QColor(0x5a, 0x5a, 0x5e) : QColor(0xdc, 0xdc, 0xde));
    painter.setOpacity(m_active ? 0.45 : 0.6);
    painter.fillPath(shape, fill);
    painter.setOpacity(1.0);
    painter.setPen(dark ? QColor(0x70, 0x70, 0x74) : QColor(0xb8, 0xb8, 0xbc));
    painter.drawPath(shape);
    QFont font = this->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(dark ? QColor(0xd1, 0xd1, 0xd2) : QColor(0x54, 0x54, 0x54));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
