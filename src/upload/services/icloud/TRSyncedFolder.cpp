#include "upload/services/icloud/TRSyncedFolder.h"

#include "settings/accounts/TRiCloudDriveAccount.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString syncedNotChosenText(bool russian)
{
    return russian ? QStringLiteral("Синхронизируемая папка не выбрана: выберите её кнопкой «Выбрать…» на открывшейся "
                                    "странице настроек.")
                   : QStringLiteral("No synced folder is chosen: choose one with \"Choose…\" on the preferences page "
                                    "that opens.");
}

// The deepest existing folder of the path, with its links followed.
QString syncedCanonicalExisting(QString path)
{
    QStringList rest;
    while (!QFileInfo::exists(path)) {
        const int slash = int(path.lastIndexOf(QLatin1Char('/')));
        if (slash <= 0)
            return QString();
        rest.prepend(path.mid(slash + 1));
        path = path.left(slash);
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest.join(QLatin1Char('/'));
}
} // namespace

namespace TRSyncedFolder {

std::optional<QString> canonicalRelativePath(const QString& stored)
{
    QStringList parts;
    for (const QString& part : stored.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(part.toUtf8());
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || name.contains(QChar(0)) || name.contains(QLatin1Char('\\')))
            return std::nullopt;
        parts << QString::fromUtf8(QUrl::toPercentEncoding(name));
    }
    return parts.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/');
}

std::optional<QString> relativePathOf(const QString& base, const QString& folder)
{
    const QString root = QDir::cleanPath(base);
    const QString path = QDir::cleanPath(folder);
    if (path == root)
        return QStringLiteral("/");
    if (!path.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    QStringList parts;
    for (const QString& name : path.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << QString::fromUtf8(QUrl::toPercentEncoding(name));
    return canonicalRelativePath(QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/'));
}

Location locate(const QString& base, const QString& relative, bool russian)
{
    Location location;
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        location.notChosen = true;
        location.error = syncedNotChosenText(russian);
        return location;
    }
    const QString root = QFileInfo(base).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        location.error = russian ? QStringLiteral("Синхронизируемой папки %1 нет.").arg(base)
                                 : QStringLiteral("The synced folder %1 is not there.").arg(base);
        return location;
    }
    const std::optional<QString> canonical = canonicalRelativePath(relative.isEmpty() ? QStringLiteral("/") : relative);
    if (!canonical) {
        location.error = russian ? QStringLiteral("Путь «%1» ведёт за пределы синхронизируемой папки.").arg(relative)
                                 : QStringLiteral("The path \"%1\" leads out of the synced folder.").arg(relative);
        return location;
    }
    QString folder = root;
    for (const QString& part : canonical->split(QLatin1Char('/'), Qt::SkipEmptyParts))
        folder += QLatin1Char('/') + QUrl::fromPercentEncoding(part.toUtf8());
    // A link inside the synced folder may point elsewhere: what it leads to must stay inside.
    const QString real = syncedCanonicalExisting(folder);
    if (real != root && !real.startsWith(root + QLatin1Char('/'))) {
        location.error = russian ? QStringLiteral("Путь «%1» ведёт за пределы синхронизируемой папки.").arg(relative)
                                 : QStringLiteral("The path \"%1\" leads out of the synced folder.").arg(relative);
        return location;
    }
    location.folder = folder;
    return location;
}

Location locate(const TRiCloudDriveAccount& account, bool russian)
{
    const QString base = account.syncedFolder();
    const QString path = account.path().value_or(QString());
    // An older setting named the folder itself as its absolute path: that folder is the base,
    // and it goes through the same checks as every other destination.
    if (base.isEmpty() && path.size() > 1 && QDir::isAbsolutePath(path))
        return locate(path, QStringLiteral("/"), russian);
    return locate(base, path, russian);
}

} // namespace TRSyncedFolder
