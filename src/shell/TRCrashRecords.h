#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The records the crash handlers append to the record file (TRCrashLog), read back. A record
// is "@@TAVRILEN-CRASH@@", then lines "signal N", "time S", "origin TEXT", the log entries that
// were not on disk yet ("activity {...}", "error {...}"), "stack" and the frames, and "@@END@@".
class TRCrashRecords {
public:
    static constexpr char recordStart[] = "@@TAVRILEN-CRASH@@\n";
    static constexpr char recordEnd[] = "@@END@@\n";
    // The frames a record keeps at most (the handlers write no more).
    static constexpr int maxFrames = 128;

    struct Record {
        int signal = 0;
        qint64 seconds = 0;
        QString origin;
        QStringList frames; // UTF-8 lines only, at most maxFrames
        // Log entries that were not on disk when the signal came, oldest first.
        QJsonArray activities;
        QJsonArray errors;
    };

    // The records in the file's text, in the file's order. A record cut off (the process ended
    // while writing it) keeps what was written; text outside records and records without a
    // signal number are skipped. Linear in the size of the text, whatever it holds.
    static QList<Record> parse(const QByteArray& data);
};
