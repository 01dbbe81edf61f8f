// activity.log and error.log as a start loads them: a JSON array of entries, newest first, or
// the older text form of "[yyyy.MM.dd HH:mm:ss]  text" lines. At most the kept number of
// entries come back, and a file in neither form is never lost: it stays where it was or is
// kept beside it, as it was.
#include "foundation/TRLogManager.h"
#include "support/FuzzSandbox.h"

#include <QDir>
#include <QFile>

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString folder = scratchDir() + QStringLiteral("/log");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/activity.log");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == qint64(size));
    }
    bool more = false;
    const QJsonArray entries = TRLogManager::retrieveLog(path, &more);
    FUZZ_CHECK(entries.size() <= TRLogManager::maxLoadedEntries);
    FUZZ_CHECK(!more || entries.size() == TRLogManager::maxLoadedEntries);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    FUZZ_CHECK(files.size() == 1);
    QFile kept(folder + QLatin1Char('/') + files.first());
    FUZZ_CHECK(kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes);
    kept.remove();
    return 0;
}
