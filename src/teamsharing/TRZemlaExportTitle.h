#pragma once

#include <QFontMetricsF>
#include <QString>

// The text of an export row as it fits its width: whole when it fits, else cut by as few
// characters as make it fit, followed by "…". A width narrower than "…" alone shows "…".
namespace TRZemlaExportTitle {
QString fitted(const QString& title, const QFontMetricsF& metrics, qreal width);
}
