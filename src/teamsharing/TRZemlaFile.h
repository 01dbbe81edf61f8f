#pragma once

#include <QJsonObject>
#include <QString>

// A file shared through the team-sharing service, as its file information describes it.
class TRZemlaFile {
public:
    static TRZemlaFile fileWithDictionary(const QJsonObject& reply);

    QString ID;
    QString urlString;
    // The first channel it went to, else the first group, else the first direct message.
    QString destinationID;
    QString ownerID;
    QString ownerName;
    QString title;
    QString teamID;
};
