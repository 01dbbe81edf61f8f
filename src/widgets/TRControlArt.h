#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The named pictures of the shared controls: SVG files under resources/icons/controls, with a
// dark/ variant used while the desktop is dark (TRDarkTheme). Pictures are vectors, so they are
// drawn straight at the device's resolution and stay sharp at every scale.
namespace TRControlArt {

// Whether a picture of the name exists (in either appearance).
bool exists(const QString& name);
// The picture's own size in points; empty for a missing picture.
QSizeF size(const QString& name);
// Draws the picture stretched over the rectangle; false (and nothing drawn) when it is missing.
bool draw(QPainter& painter, const QString& name, const QRectF& rect);
// The picture rendered at the size (points) for the pixel ratio; null when it is missing.
QImage image(const QString& name, const QSizeF& pointSize, qreal devicePixelRatio);

} // namespace TRControlArt
