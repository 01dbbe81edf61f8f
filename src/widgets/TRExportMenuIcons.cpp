#include "widgets/TRExportMenuIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>

namespace TRExportMenuIcons {

QString serviceIconName(int service)
{
    static const QStringList names = {QStringLiteral("iconTavrilen_16x16"),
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
    return service >= 0 && service < names.size() ? names[service] : QStringLiteral("Other");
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
    const QString path = QStringLiteral(":/icons/services/%1.svg").arg(name);
    if (name.isEmpty() || !QFile::exists(path))
        return QIcon();
    QSvgRenderer renderer(path);
    QIcon drawn;
    // Sharp on screens of one and of two pixels per point.
    for (const int ratio : {1, 2}) {
        QPixmap pixmap(16 * ratio, 16 * ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

} // namespace TRExportMenuIcons
