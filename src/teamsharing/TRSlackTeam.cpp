#include "teamsharing/TRSlackTeam.h"

#include "settings/accounts/TRZemlaServiceItem.h"

#include <QJsonArray>

#include <algorithm>

namespace {
bool isMultiPerson(const QJsonObject& object)
{
    const QJsonValue value = object.value(QStringLiteral("is_mpim"));
    return value.isBool() ? value.toBool() : value.toVariant().toBool();
}

void sortByName(QList<TRSlackChannel>& group)
{
    std::stable_sort(group.begin(), group.end(), [](const TRSlackChannel& a, const TRSlackChannel& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}
} // namespace

TRSlackTeam TRSlackTeam::teamFromDictionary(const QJsonObject& item, TRZemlaServiceItem& accounts,
                                            const std::function<void()>& flush)
{
    TRSlackTeam team;
    const QJsonObject teamObject = item.value(QStringLiteral("team")).toObject();
    team.ID = teamObject.value(QStringLiteral("id")).toString();
    team.name = teamObject.value(QStringLiteral("name")).toString();

    std::shared_ptr<TRZemlaAccount> account;
    for (const auto& candidate : accounts.getAccountsForService(QStringLiteral("slack")))
        if (candidate->teamID() && *candidate->teamID() == team.ID)
            account = candidate; // the last one in order
    if (account)
        team.icon = account->teamIcon();

    // The ten groups, in the order they are shown.
    QList<TRSlackChannel> groups[10];
    for (const QJsonValue& value : item.value(QStringLiteral("channels")).toArray()) {
        QJsonObject object = value.toObject();
        if (account) {
            const auto shareId = account->UserSlackIDForSharingUrl();
            const auto userId = account->UserSlackID();
            const QString objectUser = object.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
            if ((shareId && !shareId->isEmpty() && *shareId == object.value(QStringLiteral("id")).toString())
                || (userId && !userId->isEmpty() && *userId == objectUser))
                object.insert(QStringLiteral("you"), QStringLiteral("YES"));
        }
        TRSlackChannel channel = TRSlackChannel::channelWithDictionary(object);
        if (account)
            channel.teamID = account->teamID().value_or(QString());
        const bool multi = isMultiPerson(object);
        if (multi) {
            channel.memberCount = object.value(QStringLiteral("members_count")).toInt();
            channel.isDirect = true;
        } else {
            channel.isDirect = false;
            const auto userId = account ? account->UserSlackID() : std::nullopt;
            if (account && userId && !userId->isEmpty() && *userId == channel.user) {
                account->setUserSlackIDForSharingUrl(channel.ID);
                if (flush)
                    flush();
            }
        }
        const bool starred = channel.isStarred;
        const bool muted = channel.isMuted;
        const bool named = channel.type == TRSlackChannel::Channel || channel.type == TRSlackChannel::Group;
        int group;
        if (starred && !muted)
            group = multi ? 2 : named ? 0 : 1;
        else if (starred)
            group = multi ? 4 : 3;
        else if (!muted)
            group = multi ? 8 : named ? 5 : 7;
        else
            group = multi ? 9 : 6;
        groups[group].append(channel);
    }
    for (int index : {0, 1, 2, 4, 5, 7, 8, 9})
        sortByName(groups[index]);
    for (const auto& group : groups)
        team.channels.append(group);
    return team;
}
