#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

// A team row of an export menu: the team-sharing account's "user (team)" with the team's icon;
// choosing it opens that team's channel list with its top-left corner at the point.
struct TRTeamExportRow {
    QString title;
    QImage icon;
    std::function<void(const QPoint& at)> choose;

    // The team's icon at a menu's size; a plain blue square when the team has none.
    QIcon menuIcon() const
    {
        QPixmap pixmap = icon.isNull()
                             ? QPixmap()
                             : QPixmap::fromImage(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        if (pixmap.isNull()) {
            pixmap = QPixmap(16, 16);
            pixmap.fill(QColor(0x4c, 0x81, 0xff));
        }
        return QIcon(pixmap);
    }
};
using TRTeamExportRows = QList<TRTeamExportRow>;
