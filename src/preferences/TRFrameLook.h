#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// What the page frames share: their colours in the light and dark appearance, the rounded
// panel they draw, and the 24-point title label.
namespace TRFrameLook {

QColor background(bool dark);
QColor titleColor(bool dark);
// The rounded panel around a rectangle (Qt's coordinates), grown by half a point.
void drawPanel(QPainter& painter, const QRectF& rect, bool dark);

} // namespace TRFrameLook
