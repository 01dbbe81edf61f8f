#pragma once

#include <QPoint>

class QWidget;

// Point conversions between a window and the screen.
namespace TRWindowHelpers {

// The window coordinates of a screen point.
QPoint legalConvertScreenToBase(const QWidget& window, const QPoint& screenPoint);
// The screen coordinates of a window point.
QPoint legalConvertBaseToScreen(const QWidget& window, const QPoint& windowPoint);

} // namespace TRWindowHelpers
