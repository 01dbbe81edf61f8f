#include "preferences/TRHightLighedPopupButton.h"

#include "foundation/TRStrings.h"

#include <QPainter>
#include <QPainterPath>

void TRHightLighedPopupButton::hightlight()
{
    m_highLighted = true;
    update();
}

void TRHightLighedPopupButton::disableHightlight()
{
    m_highLighted = false;
    update();
}

void TRHightLighedPopupButton::paintEvent(QPaintEvent* event)
{
    setEnabled(count() > 0);
    QComboBox::paintEvent(event);
    QPainter painter(this);
    if (m_highLighted) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath veil;
        veil.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(veil, QColor(0, 0, 255, 26));
    }
    if (count() == 0) {
        painter.setPen(QColor(0x4b, 0x4b, 0x4b));
        painter.drawText(rect().adjusted(11, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("No accs")));
    }
}
