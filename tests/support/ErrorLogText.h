#pragma once

#include "support/TavrilenProgram.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tavrilen::test {

// The program's error log as one line, "Name: Reason; …", for a failed case's message.
inline QString errorLogText()
{
    QStringList lines;
    for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
        lines << entry.toObject().value("Name").toString() + ": " + entry.toObject().value("Reason").toString();
    return lines.join("; ");
}

} // namespace tavrilen::test
