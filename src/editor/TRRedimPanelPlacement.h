#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the crop or resize panel goes beside the rectangle the engine reports: inside it when it
// is big enough, else centred under it (above it when there is no room under it in the view),
// else beside it, left when there is room. Points with y up from the view's bottom-left.
namespace TRRedimPanelPlacement {

QPointF origin(const QRectF& rect, const QSizeF& panel, const QSizeF& view);

} // namespace TRRedimPanelPlacement
