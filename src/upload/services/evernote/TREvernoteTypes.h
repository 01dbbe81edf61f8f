#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The few records of Evernote's data model the program sends and reads, declared from the
// service's public API reference (the EDAM types). Only the fields the program uses are here;
// an absent optional is not sent.
namespace TREvernote {

struct Data {
    QByteArray bodyHash; // the body's 16-byte MD5
    std::int32_t size = 0;
    QByteArray body;
};

struct Resource {
    Data data;
    QString mime;
    std::optional<std::int16_t> width;
    std::optional<std::int16_t> height;
    QString fileName; // ResourceAttributes.fileName
};

struct Note {
    std::optional<QString> guid;
    QString title;
    QString content;
    std::int32_t contentLength = 0;
    std::int64_t created = 0;
    std::int64_t updated = 0;
    std::int64_t deleted = 0;
    bool active = true;
    std::int32_t updateSequenceNum = 0;
    std::optional<QString> notebookGuid;
    QList<Resource> resources;
};

struct Notebook {
    QString guid;
    QString name;
};

struct User {
    std::int32_t id = 0;
    QString username;
};

// A failed call: the service's exceptions (user, system, not found) by their EDAM names, or the
// transport's failure, with a reason for the log and the user.
struct Failure {
    QString name; // "EDAMUserException", "EDAMSystemException", "EDAMNotFoundException", "Transport", ...
    QString reason;
    std::int32_t errorCode = 0; // EDAMErrorCode when the service sent one
    QString parameter; // the user exception's parameter ("Accounting.uploadLimit")

    // "EDAMUserException(errorCode:7, parameter:Accounting.uploadLimit)" and the like.
    QString description() const
    {
        if (name == QLatin1String("EDAMUserException"))
            return QStringLiteral("EDAMUserException(errorCode:%1, parameter:%2)").arg(errorCode).arg(parameter);
        if (name == QLatin1String("EDAMSystemException"))
            return QStringLiteral("EDAMSystemException(errorCode:%1)").arg(errorCode);
        return reason;
    }
};

} // namespace TREvernote
