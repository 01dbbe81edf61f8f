#pragma once

#include "teamsharing/TRSlackChannel.h"

#include <QImage>
#include <QJsonObject>
#include <QList>

#include <functional>

class TRZemlaServiceItem;

// A Slack team with its conversations, in the order the export menus show them: starred
// first, muted after, each kind by name.
class TRSlackTeam {
public:
    // Builds the team of a listing's "item"; the matching account (by team id) gives the icon
    // and recognises the user's own conversation, whose id becomes the account's sharing id
    // (then saved through flush).
    static TRSlackTeam teamFromDictionary(const QJsonObject& item, TRZemlaServiceItem& accounts,
                                          const std::function<void()>& flush);

    QString ID;
    QString name;
    QList<TRSlackChannel> channels;
    QImage icon;

    void setNewImage(const QImage& image) { icon = image; }
};
