#include "teamsharing/TRZemlaExportTitle.h"

namespace TRZemlaExportTitle {

QString fitted(const QString& title, const QFontMetricsF& metrics, qreal width)
{
    if (metrics.horizontalAdvance(title) <= width)
        return title;
    const QString ellipsis = QStringLiteral("\u2026");
    // Always cut from the whole title, one character more each time.
    for (qsizetype keep = title.size() - 1; keep > 0; --keep) {
        const QString cut = title.left(keep) + ellipsis;
        if (metrics.horizontalAdvance(cut) <= width)
            return cut;
    }
    return ellipsis;
}

} // namespace TRZemlaExportTitle
