#pragma once

#include "shell/OneTimeNotification.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What an answer of the maker's notice service says: {"result": true, "<group>": [notice, ...]},
// each notice an object with "type", "text", "header" and "id".
struct TRNoticesAnswer {
    enum Kind { Unreadable, NoResult, Notices } kind = Unreadable;
    QString error; // Unreadable: why
    bool result = false; // Notices: the answer's "result"
    QList<OneTimeNotification> notices; // Notices: in the answer's order (none when "result" is false)
    QStringList dropped; // the notices that were not notice objects

    static TRNoticesAnswer parse(const QByteArray& body);
};
