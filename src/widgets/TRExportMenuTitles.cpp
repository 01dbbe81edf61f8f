#include "widgets/TRExportMenuTitles.h"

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
        return QStringLiteral("iCloud Drive");
    default:
        return QString();
    }
}

} // namespace TRExportMenuTitles
