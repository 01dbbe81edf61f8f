#include "foundation/TRNativePath.h"

#include "foundation/TRFolders.h"
#include "foundation/TRSafeFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

namespace TRNativePath {

bool isUtf8(const QByteArray& bytes)
{
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    const QString ignored = decode(bytes);
    return !decode.hasError();
}

QString fromNative(const QByteArray& path)
{
    if (path.isEmpty() || isUtf8(path))
        return QFile::decodeName(path);
    QByteArray absolute = path;
    if (!absolute.startsWith('/')) {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer))
            return QFile::decodeName(path);
        absolute = QByteArray(buffer) + '/' + path;
    }
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    struct stat info {
    };
    if (::stat(absolute.constData(), &info) != 0)
        return QFile::decodeName(path);
    // The link's name is the file's name as Qt shows it; the link leads to the very bytes.
    const QString parent = TRFolders::handedOutDir();
    const std::optional<QString> folder
        = TRFolders::ensureDir(parent, 0700) ? TRSafeFile::makeUniqueFolder(parent) : std::nullopt;
    if (!folder)
        return QFile::decodeName(path);
    QString name = QFile::decodeName(absolute.mid(absolute.lastIndexOf('/') + 1));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("file");
    const QString link = *folder + QLatin1Char('/') + name;
    if (::symlink(absolute.constData(), QFile::encodeName(link).constData()) != 0) {
        QDir().rmdir(*folder);
        return QFile::decodeName(path);
    }
    return link;
}

QString localFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The path with its bytes still percent-encoded: decoding them as text would lose the ones
    // that are not UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return isUtf8(bytes) ? url.toLocalFile() : fromNative(bytes);
}

} // namespace TRNativePath
