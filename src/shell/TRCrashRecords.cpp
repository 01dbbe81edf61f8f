#include "shell/TRCrashRecords.h"

#include "foundation/TRLogManager.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {
// An entry line of a record, when the line is one: "activity {...}" or "error {...}".
bool parseUnwrittenEntry(const QByteArray& line, const char* prefix, QJsonArray* entries)
{
    if (!line.startsWith(prefix))
        return false;
    const QJsonObject entry = QJsonDocument::fromJson(line.mid(qsizetype(std::strlen(prefix)))).object();
    if (!entry.isEmpty())
        entries->append(entry);
    return true;
}
} // namespace

QList<TRCrashRecords::Record> TRCrashRecords::parse(const QByteArray& data)
{
    QList<Record> records;
    const QByteArrayView start(recordStart);
    const QByteArrayView end(recordEnd);
    const QByteArrayView text(data);
    qsizetype position = 0;
    while (true) {
        const qsizetype begin = text.indexOf(start, position);
        if (begin < 0)
            break;
        const qsizetype bodyStart = begin + start.size();
        const qsizetype next = text.indexOf(start, bodyStart);
        const qsizetype limit = next >= 0 ? next : text.size();
        // The end mark is looked for only up to the next record: a file of many records cut
        // off would otherwise be searched to its end once for each of them.
        const qsizetype endInBody = text.sliced(bodyStart, limit - bodyStart).indexOf(end);
        const bool finished = endInBody >= 0;
        const qsizetype bodyEnd = finished ? bodyStart + endInBody : limit;
        Record record;
        bool inStack = false;
        for (const QByteArray& line : data.mid(bodyStart, bodyEnd - bodyStart).split('\n')) {
            if (line.isEmpty())
                continue;
            if (inStack) {
                // A frame that is not UTF-8 text gives no line.
                if (record.frames.size() < maxFrames && line.isValidUtf8())
                    record.frames << QString::fromUtf8(line);
            } else if (line.startsWith("signal ")) {
                record.signal = line.mid(7).toInt();
            } else if (line.startsWith("time ")) {
                record.seconds = line.mid(5).toLongLong();
            } else if (line.startsWith("origin ")) {
                record.origin = QString::fromUtf8(line.mid(7));
            } else if (line == "stack") {
                inStack = true;
            } else if (!parseUnwrittenEntry(line, TRLogManager::unwrittenActivityPrefix, &record.activities)) {
                parseUnwrittenEntry(line, TRLogManager::unwrittenErrorPrefix, &record.errors);
            }
        }
        if (record.signal > 0)
            records << record;
        position = finished ? bodyEnd + end.size() : bodyEnd;
    }
    return records;
}
