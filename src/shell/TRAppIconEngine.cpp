/*
 * Supplies the icon at whatever size is asked. A paint request is turned into device pixels and
 * goes through pixmap, which squares the size, takes the pixels from picture and lets the style
 * alter them for modes other than normal. The engine keeps no state, so a clone is simply a new
 * engine.
 */
#include "shell/TRAppIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>

namespace {
QImage appIconRenderedArtwork(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/tavrilen.svg"));
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
} // namespace

QIcon TRAppIconEngine::icon()
{
    return QIcon(new TRAppIconEngine);
}

QImage TRAppIconEngine::picture(int side)
{
    if (side <= 0)
        return {};
    const QResource rendered(QStringLiteral(":/icons/tavrilen/%1.argb32p").arg(side));
    // Four bytes a pixel and no padding between rows: side 22 needs 22 * 22 * 4 = 1936 bytes. A
    // resource of another length is passed over for the SVG.
    const qsizetype length = qsizetype(side) * side * 4;
    // Stored uncompressed: the image reads the library's own pages.
    if (rendered.isValid() && rendered.compressionAlgorithm() == QResource::NoCompression && rendered.size() == length)
        return QImage(rendered.data(), side, side, side * 4, QImage::Format_ARGB32_Premultiplied);
    return appIconRenderedArtwork(side);
}

QSize TRAppIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // The artwork is square.
    const int side = std::min(size.width(), size.height());
    // A request of 32 by 24 gives 24 by 24; a zero or negative side gives an empty size, for which
    // pixmap returns a null pixmap.
    return side > 0 ? QSize(side, side) : QSize();
}

QPixmap TRAppIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QSize actual = actualSize(size, mode, state);
    if (actual.isEmpty())
        return {};
    QPixmap pixmap = QPixmap::fromImage(picture(actual.width()));
    // A disabled or selected icon looks as the style makes any icon's, as Qt's SVG engine does it.
    if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Only a QApplication has a style to ask; under a plain QGuiApplication the normal picture
        // serves for all modes.
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        if (!generated.isNull())
            pixmap = generated;
    }
    return pixmap;
}

void TRAppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // At scale 1.5 a 16 by 16 rectangle asks for 24 by 24 pixels, so the icon stays sharp instead
    // of being enlarged.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap pixmap = this->pixmap(rect.size() * scale, mode, state);
    pixmap.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, pixmap);
}

QList<QSize> TRAppIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {};
}

QIconEngine* TRAppIconEngine::clone() const
{
    return new TRAppIconEngine;
}

QString TRAppIconEngine::key() const
{
    return QStringLiteral("TRAppIconEngine");
}
