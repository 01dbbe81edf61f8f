#include "upload/services/icloud/TRUploadiCloud.h"

#include "foundation/TRError.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRWorkerTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

void TRUploadiCloud::upload(const TRSyncedFolder::Location& location, Item item, QObject* context,
                            std::function<void(const Result&)> done)
{
    if (location.folder.isEmpty()) {
        Result refused;
        refused.error = location.error;
        refused.notChosen = location.notChosen;
        if (done)
            done(refused);
        return;
    }
    // The copy may be large: it runs on a worker, and the outcome comes back only while the
    // context lives.
    TRWorkerTask::run<Result>(
        context, [folder = location.folder, item = std::move(item)] { return put(folder, item); }, std::move(done));
}

TRUploadiCloud::Result TRUploadiCloud::put(const QString& folder, const Item& item)
{
    Result result;
    const QString name = QFileInfo(item.name).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        result.error = QStringLiteral("The item has no usable name.");
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return result;
    }
    const QString destination = folder + QLatin1Char('/') + name;
    if (item.sourceFile.isEmpty()) {
        TRError error;
        if (!TRSafeFile::writeReplacing(destination, item.data, &error)) {
            result.error = error.description;
            return result;
        }
    } else {
        // Copied beside its place, then renamed over a file of that name, which stays as it
        // was when the copy fails.
        QTemporaryFile part(folder + QStringLiteral("/.XXXXXX.part"));
        QFile source(item.sourceFile);
        bool copied = part.open() && source.open(QIODevice::ReadOnly);
        while (copied && !source.atEnd()) {
            const QByteArray block = source.read(1 << 20);
            copied = !block.isEmpty() && part.write(block) == block.size();
        }
        copied = copied && part.flush();
        if (copied) {
            part.close();
            copied = std::rename(QFile::encodeName(part.fileName()).constData(),
                                 QFile::encodeName(destination).constData())
                     == 0;
            if (copied)
                part.setAutoRemove(false);
        }
        if (!copied) {
            result.error = QStringLiteral("%1 could not be copied into %2.").arg(QFileInfo(item.sourceFile).fileName(),
                                                                                   folder);
            return result;
        }
    }
    result.ok = true;
    result.path = destination;
    return result;
}
