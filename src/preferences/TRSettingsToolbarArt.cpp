#include "preferences/TRSettingsToolbarArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

constexpr int side = 32;

void drawGear(QPainter& p, const QColor& color, int teeth)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = M_PI * i / teeth;
        const double radius = (i % 2) ? 11.0 : 14.0;
        const QPointF point(16 + radius * std::cos(angle), 16 + radius * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.5, 4.5);
    p.fillPath(path.subtracted(hole), color);
}

void drawGlyph(QPainter& p, int tag, const QColor& ink, const QColor& accent)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (tag) {
    case 0: // General
        drawGear(p, ink, 8);
        break;
    case 1: { // Appearance: a window with a coloured half
        p.setPen(pen);
        p.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
        p.fillRect(QRectF(16, 7, 11, 18), accent);
        break;
    }
    case 2: { // Hot keys: a key cap with a letter
        p.setPen(pen);
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 5, 5);
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(5, 5, 22, 22), Qt::AlignCenter, QStringLiteral("⌘"));
        break;
    }
    case 3: { // Account: a person
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(16, 11), 6, 6);
        p.drawPie(QRectF(5, 19, 22, 20), 0, 180 * 16);
        break;
    }
    case 4: { // Feedback: a speech bubble
        p.setPen(pen);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 5, 24, 17), 5, 5);
        bubble.moveTo(10, 22);
        bubble.lineTo(8, 28);
        bubble.lineTo(16, 22);
        p.drawPath(bubble.simplified());
        break;
    }
    case 5: // Advanced: a finer gear with an accent dot
        drawGear(p, ink, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
        break;
    case 6: { // Fonts: a letter
        QFont font = p.font();
        font.setPixelSize(24);
        font.setFamily(QStringLiteral("serif"));
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("Aa"));
        break;
    }
    default:
        break;
    }
}

} // namespace

QIcon TRSettingsToolbarArt::icon(int tag, bool dark)
{
    const QColor ink = dark ? QColor(0xe6, 0xe6, 0xea) : QColor(0x4a, 0x4b, 0x52);
    const QColor accent(0x42, 0x65, 0xf6);
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(int(side * scale), int(side * scale));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawGlyph(painter, tag, ink, accent);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
