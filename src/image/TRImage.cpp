#include "image/TRImage.h"

#include "foundation/TRGeometry.h"
#include "foundation/TRNativePath.h"
#include "foundation/TRRegularFile.h"
#include "foundation/TRSafeFile.h"
#include "image/BitmapHelpers.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRPngEncoder.h"
#include "settings/TRSettingsManager.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace {
constexpr double imageCheatCropHeight = 700.0;

QImage imageDecoded(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // The file's resolution gives the bitmap's own point size (72 dots per inch: one point a
    // pixel), as long as the image has not been made one point per pixel.
    const double dpi = image.dotsPerMeterX() * 0.0254;
    if (dpi > 1.0)
        image.setDevicePixelRatio(dpi / 72.0);
    return image;
}

QString imageOptionalText(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("(null)");
}

// Whole pixels for points at a density; zero or less when there is nothing to draw.
int imagePixels(double points, double density)
{
    const double pixels = std::ceil(points * density - 1e-9);
    if (!std::isfinite(pixels) || pixels > 1e9)
        return -1;
    return static_cast<int>(pixels);
}
} // namespace

TRImage::TRImage() = default;

TRImage::TRImage(const QSizeF& size)
    : m_size(size)
{
}

TRImage::TRImage(const QImage& bitmap, const QSizeF& size)
{
    if (bitmap.isNull()) {
        m_size = size;
        return;
    }
    QImage rep = bitmap;
    const QSizeF points = size.isEmpty() ? QSizeF(bitmap.size()) : size;
    rep.setDevicePixelRatio(points.width() > 0 ? double(bitmap.width()) / points.width() : 1.0);
    m_size = points;
    m_representations.append(rep);
}

std::shared_ptr<TRImage> TRImage::fromReader(QImageReader& reader)
{
    QImage pixels = imageDecoded(reader);
    if (pixels.isNull())
        return nullptr;
    auto image = std::make_shared<TRImage>();
    image->m_size = pixels.deviceIndependentSize();
    // Moved, not shared: dpiFix() would otherwise copy every pixel of the bitmap once more.
    image->m_representations.append(std::move(pixels));
    image->dpiFix();
    return image;
}

std::shared_ptr<TRImage> TRImage::loadFile(const QString& path)
{
    // Only a regular file: the reader would block on a FIFO or a device until someone writes.
    const std::unique_ptr<QFile> file = TRRegularFile::open(path);
    if (!file)
        return nullptr;
    QImageReader reader(file.get());
    return fromReader(reader);
}

std::shared_ptr<TRImage> TRImage::initWithContentsOfFile(const QString& path)
{
    const bool applyTemplate = TRSettingsManager::instance().advanced()->applyTemplateToOpenedFiles();
    return initWithContentsOfFile(path, applyTemplate, applyTemplate ? &TRFilenameTemplate::instance() : nullptr);
}

std::shared_ptr<TRImage> TRImage::initWithContentsOfFile(const QString& path, bool applyTemplate,
                                                         const TRFilenameTemplate* titleTemplate)
{
    auto image = loadFile(path);
    if (!image)
        return nullptr;
    image->m_source = path;
    const QString name = QFileInfo(path).completeBaseName();
    image->m_title = applyTemplate && titleTemplate ? titleTemplate->withItemName(name, QStringLiteral("image")) : name;
    return image;
}

std::shared_ptr<TRImage> TRImage::initWithContentsOfURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return nullptr;
    auto image = loadFile(TRNativePath::localFile(url));
    if (!image)
        return nullptr;
    image->m_source = url.toString(QUrl::FullyEncoded);
    // The file's name as people read it ("last image", not "last%20image").
    QString last = url.fileName(QUrl::FullyDecoded);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        last.truncate(dot);
    image->m_title = last;
    return image;
}

std::shared_ptr<TRImage> TRImage::initWithData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    return fromReader(reader);
}

std::shared_ptr<TRImage> TRImage::initWithSimpleImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto result = std::make_shared<TRImage>();
    result->m_representations.append(image);
    result->m_size = image.deviceIndependentSize();
    result->m_title = QString(QLatin1String(""));
    result->m_source = QString(QLatin1String(""));
    return result;
}

void TRImage::addRepresentation(const QImage& bitmap)
{
    if (!bitmap.isNull())
        m_representations.append(bitmap);
}

QImage TRImage::bitmap() const
{
    return m_representations.isEmpty() ? QImage() : m_representations.first();
}

QSize TRImage::largestPixelSize() const
{
    QSize largest(0, 0);
    for (const QImage& rep : m_representations)
        largest = largest.expandedTo(rep.size());
    return largest;
}

std::shared_ptr<TRImage> TRImage::copy() const
{
    auto result = std::make_shared<TRImage>(m_size);
    result->m_representations = m_representations;
    result->m_title = m_title;
    result->m_source = m_source;
    return result;
}

QString TRImage::description() const
{
    QStringList reps;
    for (const QImage& rep : m_representations)
        reps << QStringLiteral("%1x%2 pixels at %3x%4 points")
                    .arg(rep.width())
                    .arg(rep.height())
                    .arg(rep.deviceIndependentSize().width())
                    .arg(rep.deviceIndependentSize().height());
    return QStringLiteral("<TRImage Size={%1, %2} Reps=(%3)>\nTitle: %4\nSource: %5")
        .arg(m_size.width())
        .arg(m_size.height())
        .arg(reps.join(QStringLiteral(", ")), imageOptionalText(m_title), imageOptionalText(m_source));
}

void TRImage::dpiFix()
{
    if (m_representations.isEmpty())
        return;
    QImage& first = m_representations.first();
    first.setDevicePixelRatio(1.0);
    m_size = QSizeF(first.size());
}

double TRImage::drawingDensity() const
{
    const QImage first = bitmap();
    if (first.isNull() || m_size.width() <= 0)
        return 1.0;
    return std::max(1.0, double(first.width()) / m_size.width());
}

std::shared_ptr<TRImage> TRImage::scale(double factor, bool isPreview) const
{
    const auto scaled = TRBitmap::scaleImage(bitmap(), m_size, largestPixelSize(), factor, isPreview);
    if (!scaled)
        return nullptr;
    auto result = std::make_shared<TRImage>(scaled->pixels, scaled->size);
    result->m_title = m_title;
    result->m_source = m_source;
    return result;
}

namespace {
// Draws the source rectangle of the bitmap (in its pixels) into the target rectangle (in the
// new bitmap's pixels) of a new bitmap, copying pixels (outside: transparent). The new bitmap
// stays opaque when the source is and its pixels are all covered.
QImage imageDrawn(const QImage& bitmap, const QSize& pixelSize, const QRectF& sourcePixels, const QRectF& targetPixels)
{
    QImage source = bitmap;
    source.setDevicePixelRatio(1.0);
    const QRectF clippedSource = sourcePixels.intersected(QRectF(source.rect()));
    const bool covers = !source.hasAlphaChannel() && clippedSource == sourcePixels
                        && targetPixels.contains(QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    QImage result(pixelSize, covers ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(targetPixels, source, sourcePixels);
    painter.end();
    return result;
}
} // namespace

std::shared_ptr<TRImage> TRImage::cropImage(const QRectF& rect) const
{
    const QImage first = bitmap();
    const double density = drawingDensity();
    const int width = imagePixels(rect.width(), density);
    const int height = imagePixels(rect.height(), density);
    if (first.isNull() || width <= 0 || height <= 0 || m_size.isEmpty())
        return nullptr;
    const double sx = first.width() / m_size.width();
    const double sy = first.height() / m_size.height();
    const QRectF top = TRGeometry::flipped(rect, m_size.height());
    const QRectF sourcePixels(top.x() * sx, top.y() * sy, top.width() * sx, top.height() * sy);
    QImage pixels = imageDrawn(first, QSize(width, height), sourcePixels, QRectF(0, 0, width, height));
    if (pixels.isNull())
        return nullptr;
    pixels.setDevicePixelRatio(density);
    auto result = std::make_shared<TRImage>(pixels, rect.size());
    result->m_title = m_title;
    result->m_source = m_source;
    return result;
}

std::shared_ptr<TRImage> TRImage::resizeImage(const QRectF& rect) const
{
    const QImage first = bitmap();
    const double density = drawingDensity();
    const int width = imagePixels(rect.width(), density);
    const int height = imagePixels(rect.height(), density);
    if (first.isNull() || width <= 0 || height <= 0)
        return nullptr;
    // The rectangle lies in the new image, whose height is the rectangle's own.
    const QRectF top = TRGeometry::flipped(rect, rect.height());
    const QRectF targetPixels(top.x() * density, top.y() * density, top.width() * density, top.height() * density);
    QImage pixels = imageDrawn(first, QSize(width, height), QRectF(first.rect()), targetPixels);
    if (pixels.isNull())
        return nullptr;
    pixels.setDevicePixelRatio(density);
    auto result = std::make_shared<TRImage>(pixels, rect.size());
    result->m_title = m_title;
    result->m_source = m_source;
    return result;
}

QImage TRImage::cheatCrop(const TRImage& image)
{
    const auto strip = image.cropImage(QRectF(0, 0, image.size().width(), imageCheatCropHeight));
    if (!strip)
        return {};
    const QImage pixels = strip->bitmap();
    QImage decoded = QImage::fromData(TRPngEncoder::encode(pixels), "PNG");
    decoded.setDevicePixelRatio(pixels.devicePixelRatio());
    return decoded;
}

bool TRImage::saveAsPNGWithName(const QString& path) const
{
    const QImage pixels = bitmap();
    if (pixels.isNull() || pixels.width() == 0 || pixels.height() == 0)
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(pixels))
        return false;
    return TRSafeFile::writeReplacing(path, buffer.data());
}
