#include "capture/TRCaptureArt.h"

#include <QPainter>
#include <QSvgRenderer>

namespace TRCaptureArt {

QImage image(const QString& name, const QSize& size)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    renderer.render(&painter);
    return result;
}

} // namespace TRCaptureArt
