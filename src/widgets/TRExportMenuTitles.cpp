#include "widgets/TRExportMenuTitles.h"

#include "foundation/TRStrings.h"

#include <QStringList>

namespace TRExportMenuTitles {

QString serviceTitle(int service)
{
    static const QStringList titles
        = {QStringLiteral("Tavrilen"), QStringLiteral("SFTP"),        QStringLiteral("FTP"),
           QStringLiteral("WebDAV"),   QStringLiteral("Amazon S3"),   QStringLiteral("Dropbox"),
           QStringLiteral("Evernote"), QStringLiteral("Yandex.Disk"), QStringLiteral("Box"),
           QStringLiteral("CloudApp"), QStringLiteral("Google Drive")};
    if (service == 12)
        return QStringLiteral("Youtube");
    return service >= 0 && service < titles.size() ? titles[service] : QString();
}

QString shareServiceTitle(int share)
{
    switch (share) {
    case 1:
        return QStringLiteral("Facebook");
    case 2:
        return QStringLiteral("Twitter");
    case 3:
        return QStringLiteral("Email");
    case 4:
        return syncedFolderTitle();
    default:
        return QString();
    }
}

QString syncedFolderTitle()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Синхронизируемая папка")
                                               : QStringLiteral("Synced Folder");
}

QString copyToSyncedFolderTitle()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Копировать в синхронизируемую папку")
                                               : QStringLiteral("Copy to Synced Folder");
}

QString copiedToSyncedFolderText()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Скопировано в синхронизируемую папку")
                                               : QStringLiteral("Copied to the synced folder");
}

} // namespace TRExportMenuTitles
