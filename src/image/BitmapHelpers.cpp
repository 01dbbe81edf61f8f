/*
 * Scales and darkens images and prepares them for encoding. scaleImage() does all the resampling;
 * scale() and repFromImageWithRetinaFix() pass it an image's own point and pixel sizes.
 * MakeImageDarker() composes its shade from a blergwithSize() overlay. Scaling and painting happen
 * at a device pixel ratio of 1, so that sizes and coordinates mean pixels, and the proper ratio is
 * set on the result last.
 */
#include "image/BitmapHelpers.h"

#include "settings/TRSettingsManager.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace TRBitmap {

namespace {
// Whole pixels for a size in points at a density; a fraction of a pixel still needs one.
int bitmapPixels(double points, double density)
{
    // The tiny subtraction absorbs rounding noise: 100.0000000001 gives 100 pixels rather than
    // 101, while 100.2 still gives 101.
    const double pixels = std::ceil(points * density - 1e-9);
    // A value an int cannot hold must not reach the cast; scaleImage() refuses the -1.
    if (!std::isfinite(pixels) || pixels > double(std::numeric_limits<int>::max()))
        return -1;
    return static_cast<int>(pixels);
}
} // namespace

QImage bitmapRep(const QImage& image)
{
    return image;
}

// For example, 201 x 101 pixels at 100.5 x 50.5 points with factor 0.5: the points truncate to 100
// x 50 and scale to 50 x 25, which at density 2 makes 100 x 50 pixels. As a preview the base is
// 201 x 101, giving 100.5 x 50.5 points and 201 x 101 pixels.
std::optional<ScaledBitmap> scaleImage(const QImage& pixels, const QSizeF& pointSize, const QSize& largestPixelSize,
                                       double factor, bool isPreview)
{
    if (pointSize.width() == 0 || pointSize.height() == 0 || pixels.isNull() || !std::isfinite(factor))
        return std::nullopt;
    double baseWidth = std::trunc(pointSize.width());
    double baseHeight = std::trunc(pointSize.height());
    if (isPreview) {
        baseWidth = std::max(baseWidth, double(largestPixelSize.width()));
        baseHeight = std::max(baseHeight, double(largestPixelSize.height()));
    }
    const QSizeF size(baseWidth * factor, baseHeight * factor);
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;

    // The width alone sets the density, which then applies to both sides.
    const double density = std::max(1.0, double(pixels.width()) / pointSize.width());
    const int width = bitmapPixels(size.width(), density);
    const int height = bitmapPixels(size.height(), density);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage source = pixels;
    source.setDevicePixelRatio(1.0);
    QImage result = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.isNull())
        return std::nullopt; // the pixels could not be allocated
    result.setDevicePixelRatio(density);
    return ScaledBitmap{result, size};
}

// Only the pixels are returned, so the exact point size is lost: the image's own size comes from
// pixel counts that were rounded up.
std::optional<QImage> scale(const QImage& image, double factor, bool isPreview)
{
    const auto scaled = scaleImage(image, image.deviceIndependentSize(), image.size(), factor, isPreview);
    if (!scaled)
        return std::nullopt;
    return scaled->pixels;
}

QImage MakeImageDarker(const QImage& image, double darkCoef)
{
    Q_UNUSED(darkCoef);
    if (image.isNull())
        return image;
    const qreal ratio = image.devicePixelRatio();
    QImage base = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    base.setDevicePixelRatio(1.0);
    // The image's own shape in black at 60 % of its opacity...
    QImage shade = base;
    {
        QPainter painter(&shade);
        // SourceIn multiplies the black overlay by the alpha already in the shade, so transparent
        // pixels stay clear. An opaque white pixel gets black at 0.6 and ends at 255 x 0.4 = 102.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.drawImage(0, 0, blergwithSize(QSizeF(base.size()), 0.6f));
    }
    // ...laid over the image.
    QImage result = base;
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, shade);
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

// Fractions of a pixel are dropped, and a side below one pixel gives a null image.
QImage blergwithSize(const QSizeF& size, float alphaCoef)
{
    const int width = static_cast<int>(size.width());
    const int height = static_cast<int>(size.height());
    if (width <= 0 || height <= 0)
        return {};
    QImage overlay(width, height, QImage::Format_ARGB32_Premultiplied);
    if (overlay.isNull())
        return overlay;
    overlay.fill(QColor::fromRgbF(0.0f, 0.0f, 0.0f, alphaCoef));
    return overlay;
}

QImage repFromImageWithRetinaFix(const QImage& image, bool shrinkRetina)
{
    const QImage rep = bitmapRep(image);
    if (!shrinkRetina || rep.isNull())
        return rep;
    const double ratio = 1.0 / rep.devicePixelRatio(); // points per pixel
    if (!(ratio < 1.0))
        return rep;
    // scaleImage() keeps the old density, so 2,000 pixels shown at 1,000 points become 500 points
    // at 2 pixels each, which is 1,000 pixels.
    const auto scaled = scaleImage(rep, rep.deviceIndependentSize(), rep.size(), ratio, false);
    if (!scaled)
        return {};
    QImage shrunk = scaled->pixels;
    // The shrunk pixels keep the old pixels per point: their point size shrinks by the ratio.
    shrunk.setDevicePixelRatio(1.0 / ratio);
    return shrunk;
}

// The setting is read on every call, so a change applies from the next image on.
QImage repFromImageWithRetinaFix(const QImage& image)
{
    return repFromImageWithRetinaFix(image, TRSettingsManager::instance().advanced()->shrinkRetina());
}

} // namespace TRBitmap
