#include "editor/TRRedimPanelPlacement.h"

namespace TRRedimPanelPlacement {

QPointF origin(const QRectF& rect, const QSizeF& panel, const QSizeF& view)
{
    if (rect.width() > 1.1 * panel.width()) {
        const qreal x = rect.x() + rect.width() / 2 - panel.width() / 2;
        if (rect.height() > 1.1 * panel.height())
            return QPointF(x, rect.y() + rect.height() / 2 - panel.height() / 2);
        const qreal below = rect.y() - 1.1 * panel.height();
        // Under the rectangle unless that leaves the view; then over it.
        return QPointF(x, below >= 0 || view.isEmpty() ? below : rect.y() + rect.height() + 0.1 * panel.height());
    }
    const qreal y = rect.y() + rect.height() / 2 - panel.height() / 2;
    if (rect.x() > 1.1 * panel.width())
        return QPointF(rect.x() - 1.1 * panel.width(), y);
    return QPointF(rect.x() + rect.width() + 0.1 * panel.width(), y);
}

} // namespace TRRedimPanelPlacement
