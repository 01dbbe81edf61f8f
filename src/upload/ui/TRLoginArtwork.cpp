#include "upload/ui/TRLoginArtwork.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace TRLoginArtwork {

namespace {
QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> loaded;
    const QString base = QFileInfo(name).completeBaseName();
    auto it = loaded.find(base);
    if (it == loaded.end())
        it = loaded.insert(base, std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/login/%1.svg").arg(base)));
    return it.value()->isValid() ? it.value().get() : nullptr;
}
} // namespace

void drawImage(QPainter& painter, const QString& name, const QRectF& rect)
{
    if (name.isEmpty())
        return;
    if (QSvgRenderer* picture = renderer(name))
        picture->render(&painter, rect);
}

void drawButton(QPainter& painter, const QRectF& bounds, const ButtonLook& look)
{
    drawImage(painter, look.image, bounds);
    if (look.title.isEmpty() || !look.color.isValid())
        return;
    // The desktop's fonts may run wider than the ones the buttons were drawn for: the title
    // shrinks until it fits beside the logo.
    QFont font = look.font;
    const qreal room = bounds.width() - (look.facebookLogo ? 2 * 44 : 16);
    while (QFontMetricsF(font).horizontalAdvance(look.title) > room && font.pixelSize() > 9)
        font.setPixelSize(font.pixelSize() - 1);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(look.title), metrics.height());
    QPointF origin(std::round(bounds.width() - text.width()) * 0.5, std::round(bounds.height() - text.height()) * 0.5);
    if (look.facebookLogo)
        origin += QPointF(20, -1); // room for the logo on the left
    const QRectF place(bounds.topLeft() + origin, QSizeF(text.width() + 1, text.height()));
    painter.save();
    painter.setFont(font);
    if (look.textWithShadow) {
        painter.setPen(QColor(0, 0, 0, int(0.35 * 255)));
        painter.drawText(place.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, look.title);
    }
    painter.setPen(look.color);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, look.title);
    painter.restore();
}

QColor colorFromHex(const QString& hex)
{
    return QColor(QLatin1Char('#') + hex);
}

} // namespace TRLoginArtwork
