#include "preferences/TRFrameLook.h"

#include <QPainter>
#include <QPainterPath>

namespace TRFrameLook {

QColor background(bool dark)
{
    return dark ? QColor(0x39, 0x36, 0x35) : QColor(0xec, 0xec, 0xec);
}

QColor titleColor(bool dark)
{
    return dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x52, 0xa6, 0xf3);
}

void drawPanel(QPainter& painter, const QRectF& rect, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5), 4, 4);
    painter.fillPath(path, dark ? QColor(0x37, 0x39, 0x3b) : QColor(Qt::white));
    painter.setPen(QPen(dark ? QColor(0x58, 0x56, 0x54) : QColor(0xde, 0xde, 0xde), 1));
    painter.drawPath(path);
    painter.restore();
}

} // namespace TRFrameLook
