#include "teamsharing/TRZemlaChannelFilter.h"

namespace TRZemlaChannelFilter {

QList<TRSlackChannel> starredFirst(const QList<TRSlackChannel>& channels)
{
    QList<TRSlackChannel> ordered = channels;
    for (qsizetype i = 0; i < ordered.size(); ++i)
        if (ordered[i].isStarred && i > 0)
            ordered.move(i, 0);
    return ordered;
}

QList<TRSlackChannel> filtered(const QList<TRSlackChannel>& channels, const QString& filter, const QString& ownUserId)
{
    QList<TRSlackChannel> kept;
    for (const TRSlackChannel& channel : channels) {
        if (!filter.isEmpty() && !channel.name.contains(filter, Qt::CaseInsensitive))
            continue;
        if (!ownUserId.isEmpty() && channel.user == ownUserId)
            kept.prepend(channel);
        else
            kept.append(channel);
    }
    return kept;
}

} // namespace TRZemlaChannelFilter
