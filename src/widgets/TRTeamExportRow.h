#pragma once

#include <QImage>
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
};
using TRTeamExportRows = QList<TRTeamExportRow>;
