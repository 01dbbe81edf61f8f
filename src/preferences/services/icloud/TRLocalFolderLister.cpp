#include "preferences/services/icloud/TRLocalFolderLister.h"

#include "upload/services/icloud/TRSyncedFolder.h"

#include <QDir>
#include <QPointer>
#include <QThreadPool>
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
    QPointer<QObject> self(this);
    QThreadPool::globalInstance()->start([self, base, path, reply = std::move(reply)]() {
        QStringList folders;
        QString error;
        const std::optional<QString> stored = storedPath(path);
        const TRSyncedFolder::Location location
            = TRSyncedFolder::locate(base, stored.value_or(QStringLiteral("/..")), false);
        if (location.folder.isEmpty()) {
            error = location.error;
        } else {
            QDir dir(location.folder);
            if (!dir.exists())
                error = QStringLiteral("The folder %1 does not exist.").arg(path);
            else
                folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        }
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(), [reply, folders, error] { reply(folders, error); }, Qt::QueuedConnection);
    });
}
