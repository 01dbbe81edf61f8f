/*
 * Converts points between global screen coordinates and a widget's own, using QWidget's mapping;
 * the two functions are each other's inverse.
 */
#include "foundation/ui/TRWindowHelpers.h"

#include <QWidget>

namespace TRWindowHelpers {

QPoint legalConvertScreenToBase(const QWidget& window, const QPoint& screenPoint)
{
    return window.mapFromGlobal(screenPoint);
}

QPoint legalConvertBaseToScreen(const QWidget& window, const QPoint& windowPoint)
{
    return window.mapToGlobal(windowPoint);
}

} // namespace TRWindowHelpers
