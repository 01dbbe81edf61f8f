#include "teamsharing/TRSlackChannel.h"

namespace {
bool boolOf(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toInt() != 0;
    }
    return false;
}
} // namespace

TRSlackChannel TRSlackChannel::channelWithDictionary(const QJsonObject& object)
{
    TRSlackChannel channel;
    channel.ID = object.value(QStringLiteral("id")).toString();
    channel.name = object.value(QStringLiteral("name")).toString();
    const QString type = object.value(QStringLiteral("type")).toString();
    channel.type = type == QLatin1String("group") ? Group : type == QLatin1String("im") ? Direct : Channel;
    const QJsonObject user = object.value(QStringLiteral("user")).toObject();
    channel.user = user.value(QStringLiteral("id")).toString();
    channel.userName = user.value(QStringLiteral("name")).toString();
    if (channel.type == Direct) {
        const QJsonValue presence = object.value(QStringLiteral("presence"));
        channel.isOnline = presence.isString() ? presence.toString() == QLatin1String("active") : boolOf(presence);
    }
    channel.created = static_cast<std::uint64_t>(object.value(QStringLiteral("created")).toDouble());
    channel.creator = object.value(QStringLiteral("creator")).toString();
    channel.isArchived = boolOf(object.value(QStringLiteral("is_archived")));
    channel.isGeneral = boolOf(object.value(QStringLiteral("is_general")));
    channel.isMember = boolOf(object.value(QStringLiteral("is_member")));
    channel.isStarred = boolOf(object.value(QStringLiteral("is_starred")));
    channel.isMuted = boolOf(object.value(QStringLiteral("is_muted")));
    channel.members = object.value(QStringLiteral("members")).toArray();
    if (object.contains(QStringLiteral("you"))) {
        channel.name = QStringLiteral("%1 (you)").arg(channel.name);
        channel.userName = QStringLiteral("%1 (you)").arg(channel.userName);
    }
    return channel;
}
