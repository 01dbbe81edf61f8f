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

QString serviceIconName(int service)
{
    static const QStringList icons = {QStringLiteral("iconTavrilen_16x16"),
                                      QStringLiteral("iconFTP"),
                                      QStringLiteral("iconFTP"),
                                      QStringLiteral("iconFTP"),
                                      QStringLiteral("iconS3"),
                                      QStringLiteral("iconDropbox_16x16"),
                                      QStringLiteral("iconEvernote_16x16"),
                                      QStringLiteral("iconYaDisk_16x16"),
                                      QStringLiteral("iconBoxCom_16x16"),
                                      QStringLiteral("iconCloudApp_16x16"),
                                      QStringLiteral("GoogleDrive_16x16")};
    if (service == 12)
        return QStringLiteral("youtube_icon");
    return service >= 0 && service < icons.size() ? icons[service] : QStringLiteral("Other");
}

QString shareServiceIconName(int share)
{
    switch (share) {
    case 1:
        return QStringLiteral("iconFacebook_16x16");
    case 2:
        return QStringLiteral("iconTwitter_16x16");
    case 3:
        return QStringLiteral("iconMail_16x16");
    case 4:
        return QStringLiteral("icloud");
    default:
        return QString();
    }
}

QIcon icon(const QString& name)
{
    if (name.isEmpty())
        return QIcon();
    return QIcon(QStringLiteral(":/icons/services/%1.svg").arg(name));
}

} // namespace TRExportMenuTitles
