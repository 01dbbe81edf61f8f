#include "teamsharing/TRZemlaFile.h"

#include <QJsonArray>

TRZemlaFile TRZemlaFile::fileWithDictionary(const QJsonObject& reply)
{
    TRZemlaFile file;
    file.ID = reply.value(QStringLiteral("file_id")).toVariant().toString();
    file.urlString = reply.value(QStringLiteral("url")).toString();
    const QJsonObject destination = reply.value(QStringLiteral("destination")).toObject();
    for (const QString& key : {QStringLiteral("channels"), QStringLiteral("groups"), QStringLiteral("ims")}) {
        const QJsonArray list = destination.value(key).toArray();
        if (!list.isEmpty()) {
            file.destinationID = list.first().toVariant().toString();
            break;
        }
    }
    const QJsonObject owner = reply.value(QStringLiteral("owner")).toObject();
    file.ownerID = owner.value(QStringLiteral("id")).toVariant().toString();
    file.ownerName = owner.value(QStringLiteral("name")).toString();
    file.title = reply.value(QStringLiteral("title")).toString();
    file.teamID = reply.value(QStringLiteral("team")).toObject().value(QStringLiteral("id")).toVariant().toString();
    return file;
}
