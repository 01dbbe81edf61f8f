#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

// One conversation of a Slack team as the team-sharing service lists it: a channel, a group, a
// direct message or a multi-person one. The user's own conversation shows " (you)".
class TRSlackChannel {
public:
    enum Type { Channel = 0, Group = 1, Direct = 2 };

    static TRSlackChannel channelWithDictionary(const QJsonObject& object);

    QString ID;
    QString name;
    int type = Channel;
    QString user;
    QString userName;
    bool isOnline = false;
    std::uint64_t created = 0;
    QString creator;
    bool isArchived = false;
    bool isGeneral = false;
    bool isMember = false;
    bool isStarred = false;
    bool isMuted = false;
    QJsonArray members;
    QString teamID;
    // A multi-person direct message, and its member count.
    bool isDirect = false;
    int memberCount = 0;

    void setStarredItem(bool starred) { isStarred = starred; }
    void setMemberCount(int count) { memberCount = count; }
    int getMemberCount() const { return memberCount; }
};
