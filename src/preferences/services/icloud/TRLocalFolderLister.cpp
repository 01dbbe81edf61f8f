#include "preferences/services/icloud/TRLocalFolderLister.h"

#include "foundation/TRWorkerTask.h"
#include "upload/services/icloud/TRSyncedFolder.h"

#include <QDir>
#include <QUrl>

std::optional<QString> TRLocalFolderLister::storedPath(const QString& shown)
{
    QStringList parts;
    for (const QString& name : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return std::nullopt;
        parts << QString::fromUtf8(QUrl::toPercentEncoding(name));
    }
    return TRSyncedFolder::canonicalRelativePath(QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

std::optional<QString> TRLocalFolderLister::shownPath(const QString& stored)
{
    const std::optional<QString> canonical = TRSyncedFolder::canonicalRelativePath(stored);
    if (!canonical)
        return std::nullopt;
    QStringList names;
    for (const QString& part : canonical->split(QLatin1Char('/'), Qt::SkipEmptyParts))
        names << QUrl::fromPercentEncoding(part.toUtf8());
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

void TRLocalFolderLister::listFolders(const QString& path, Reply reply)
{
    const QString base = m_base ? m_base() : QString();
    struct Listing {
        QStringList folders;
        QString error;
    };
    // The synced folder may be large or on a slow disk; the answer comes back only while the
    // lister lives.
    TRWorkerTask::run<Listing>(
        this,
        [base, path] {
            Listing listing;
            const std::optional<QString> stored = storedPath(path);
            const TRSyncedFolder::Location location
                = TRSyncedFolder::locate(base, stored.value_or(QStringLiteral("/..")), false);
            if (location.folder.isEmpty())
                listing.error = location.error;
            else if (QDir dir(location.folder); !dir.exists())
                listing.error = QStringLiteral("The folder %1 does not exist.").arg(path);
            else
                listing.folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase);
            return listing;
        },
        [reply = std::move(reply)](const Listing& listing) { reply(listing.folders, listing.error); });
}
