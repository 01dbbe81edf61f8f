#pragma once

#include "teamsharing/TRSlackChannel.h"

#include <QList>
#include <QString>

// The order and the filter of a team's conversations in the export window's channel pane.
namespace TRZemlaChannelFilter {

// Every starred conversation moves to the front as it is met from first to last, so the last
// starred one ends up first; the others keep their order behind them.
QList<TRSlackChannel> starredFirst(const QList<TRSlackChannel>& channels);

// The conversations whose name holds the filter (case-insensitive; an empty filter keeps all),
// in order, except that the user's own direct conversation (its user is ownUserId) comes first.
QList<TRSlackChannel> filtered(const QList<TRSlackChannel>& channels, const QString& filter, const QString& ownUserId);

} // namespace TRZemlaChannelFilter
