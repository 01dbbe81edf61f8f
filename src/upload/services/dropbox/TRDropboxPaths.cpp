#include "upload/services/dropbox/TRDropboxPaths.h"

#include <QStringList>
#include <QUrlQuery>

namespace TRDropboxPaths {

QString cleanName(const QString& title)
{
    QString name = title;
    for (const QChar bad : QStringLiteral("\\/:*\"<>|?"))
        name.remove(bad);
    QString kept;
    kept.reserve(name.size());
    for (const QChar unit : std::as_const(name)) {
        // Surrogate units are none of these: characters outside the basic plane are dropped.
        if (unit.isLetterOrNumber() || unit.isMark() || unit.isPunct() || unit.isSpace())
            kept.append(unit);
    }
    return kept.isEmpty() ? QStringLiteral("Empty name") : kept;
}

QString uploadFolder(const std::optional<QString>& directory)
{
    return directory ? *directory : defaultFolder;
}

QString collapsedSlashes(QString path)
{
    path.replace(QStringLiteral("///"), QStringLiteral("/"));
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

QString uploadPath(const QString& folder, const QString& name)
{
    // A longer run of slashes is shortened step by step until none is left.
    QString path = folder + QLatin1Char('/') + name;
    while (path.contains(QStringLiteral("//")))
        path = collapsedSlashes(path);
    return path;
}

QString enteredPath(const std::optional<QString>& browsing, const QString& directory, const QString& name)
{
    const QString child = name.contains(QLatin1Char('/')) ? collapsedSlashes(name) : QLatin1Char('/') + name;
    QString path;
    if (browsing)
        path = *browsing + QLatin1Char('/') + child;
    else if (!directory.isEmpty())
        path = directory + QLatin1Char('/') + child;
    else
        path = child;
    return collapsedSlashes(path);
}

QString backPath(const QString& shown)
{
    QString path = shown;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    path = slash < 0 ? QString() : path.left(slash + 1);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString listedPath(const QString& path)
{
    QString listed = path == QLatin1String("/") ? QString() : collapsedSlashes(path);
    // Dropbox names a folder without its trailing slash.
    while (listed.endsWith(QLatin1Char('/')))
        listed.chop(1);
    return listed;
}

QUrl previewLink(const QUrl& webBase, const QString& pathLower)
{
    // Each segment on its own: the slashes between them stay, and "?", "#" or "=" in a name
    // cannot turn into a query.
    QStringList segments;
    for (const QString& segment : pathLower.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    QUrl link = webBase;
    QString base = link.path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    link.setPath(base + QStringLiteral("/preview/") + segments.join(QLatin1Char('/')), QUrl::StrictMode);
    return link;
}

QUrl directLink(const QUrl& sharedLink, const QUrl& webBase, const QUrl& downloadBase)
{
    if (sharedLink.host() != webBase.host() || sharedLink.scheme() != webBase.scheme())
        return sharedLink;
    QUrl link = sharedLink;
    link.setScheme(downloadBase.scheme());
    link.setHost(downloadBase.host());
    link.setPort(downloadBase.port());
    QUrlQuery query(link);
    query.removeAllQueryItems(QStringLiteral("dl"));
    link.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return link;
}

} // namespace TRDropboxPaths
