// The crash record file ("crash-records" beside the logs) as the next start merges it into
// the logs. Whatever the file holds, the records read from it are well formed (a signal, at most
// the frames a handler writes, log entries that are objects), each becomes an entry of the error
// log, the newest crash first, and the file is emptied once they are on disk.
#include "foundation/TRLogManager.h"
#include "shell/TRCrashLog.h"
#include "shell/TRCrashRecords.h"
#include "support/FuzzSandbox.h"
#include "support/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QList<TRCrashRecords::Record> records = TRCrashRecords::parse(bytes);
    for (const TRCrashRecords::Record& record : records) {
        FUZZ_CHECK(record.signal > 0);
        FUZZ_CHECK(record.frames.size() <= TRCrashRecords::maxFrames);
        for (const QJsonArray* entries : {&record.activities, &record.errors})
            for (const QJsonValue& entry : *entries)
                FUZZ_CHECK(entry.isObject() && !entry.toObject().isEmpty());
    }

    // Logs of their own for each input: a start merges the records into the logs of one run,
    // and writing a full log after each input made the target ten times slower.
    const QString folder = scratchDir() + QStringLiteral("/crash");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    tavrilen::test::ManualScheduler clock;
    TRLogManager log(folder, clock);
    const QString path = folder + QStringLiteral("/crash-records");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == qint64(size));
    }
    FUZZ_CHECK(TRCrashLog::mergeRecords(path, log) == records.size());
    FUZZ_CHECK(QFileInfo(path).size() == 0);
    if (!records.isEmpty()) {
        const TRCrashLog::SignalRow* row = TRCrashLog::signalRow(records.last().signal);
        const QString name
            = row ? QString::fromLatin1(row->name) : QStringLiteral("Signal %1").arg(records.last().signal);
        FUZZ_CHECK(log.errorLog().first().toObject().value(QStringLiteral("Name")).toString() == name);
    }
    return 0;
}
