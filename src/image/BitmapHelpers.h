#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

// Image operations shared by the whole program. A plain image is a QImage whose device pixel
// ratio says how many pixels make one point: its point size is deviceIndependentSize().
namespace TRBitmap {

// The bitmap to read pixels from: the image itself, with its pixels and point size.
QImage bitmapRep(const QImage& image);

// A scaled image: its exact point size and its pixels (whose device pixel ratio is the
// pixels per point they were drawn at).
struct ScaledBitmap {
    QImage pixels;
    QSizeF size;
};

// Scales a picture shown at pointSize by the factor: the point size, each side truncated to a
// whole number (with isPreview raised to largestPixelSize), times the factor. The picture is
// redrawn with smooth interpolation at its own density (pixels per point, at least 1).
// Nothing for a zero point size or a zero or invalid result, or when the pixels cannot be
// allocated.
std::optional<ScaledBitmap> scaleImage(const QImage& pixels, const QSizeF& pointSize, const QSize& largestPixelSize,
                                       double factor, bool isPreview);
// The same for a plain image; nothing when it cannot be scaled.
std::optional<QImage> scale(const QImage& image, double factor, bool isPreview);

// The image with 60 % black laid over its opaque parts; transparent parts stay transparent.
// The coefficient is not used: every pressed button darkens alike.
QImage MakeImageDarker(const QImage& image, double darkCoef);
// An image of the size (whole pixels) filled with black at the alpha.
QImage blergwithSize(const QSizeF& size, float alphaCoef);

// The bitmap every encoding starts from. With shrinkRetina, an image with more than one pixel
// per point is redrawn at one pixel per point (its point size then shrinks by the same ratio,
// so 2,000 x 1,000 pixels shown at 1,000 x 500 points come out as 1,000 x 500 pixels at 500 x
// 250 points). A null image when the bitmap cannot be made.
QImage repFromImageWithRetinaFix(const QImage& image, bool shrinkRetina);
// The same with the "Shrink Retina" setting.
QImage repFromImageWithRetinaFix(const QImage& image);

} // namespace TRBitmap
