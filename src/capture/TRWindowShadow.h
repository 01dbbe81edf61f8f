#pragma once

#include <QImage>
#include <QMarginsF>

// The shadow a window capture gets with "Window Shadow" ("Add shadow to window") on: X window
// frames cast none of their own, so the capture draws one the way the desktop of the program's
// origin shows windows: soft and black, lower than the window, so the picture grows by the same
// width on the left and the right and by 35 to 80 above and below.
class TRWindowShadow {
public:
    // The room the shadow takes around the window, in points.
    static QMarginsF margins();
    // The window's picture over its shadow, transparent around it; pixelsPerPoint is the
    // picture's density.
    static QImage withShadow(const QImage& window, qreal pixelsPerPoint);
};
