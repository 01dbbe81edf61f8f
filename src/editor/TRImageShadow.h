#pragma once

#include <QImage>

// The editor's "Image shadow": the result image grown by 10 points in width and height, the
// picture at (5, 5) points over a black shadow of 50 % opacity, offset (0, 0) and a blur radius
// of 3 points; the rest transparent.
class TRImageShadow {
public:
    static QImage withShadow(const QImage& image, qreal pixelsPerPoint);
};
