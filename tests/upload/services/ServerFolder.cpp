#include "ServerFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tavrilen::test {

ServerFolder::ServerFolder(const QString& root, const QString& owner)
    : m_root(root)
    , m_owner(owner)
    , m_name(
          QStringLiteral("t%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate()))
{
    QDir(m_root).mkpath(m_name);
    own(path());
}

ServerFolder::~ServerFolder()
{
    QDir(path()).removeRecursively();
}

QString ServerFolder::path() const
{
    return m_root + QLatin1Char('/') + m_name;
}

QString ServerFolder::makeSubfolder(const QString& relative) const
{
    QString built = path();
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        built += QLatin1Char('/') + part;
        QDir().mkpath(built);
        own(built);
    }
    return built;
}

void ServerFolder::own(const QString& folder) const
{
    const QByteArray native = QFile::encodeName(folder);
    ::chmod(native.constData(), 0777);
    if (m_owner.isEmpty() || ::geteuid() != 0)
        return;
    if (const passwd* user = ::getpwnam(m_owner.toUtf8().constData())) [[maybe_unused]]
        const int owned = ::chown(native.constData(), user->pw_uid, user->pw_gid);
}

QList<UploadServiceFixture::Stored> ServerFolder::files() const
{
    QList<QFileInfo> found;
    QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.fileName().startsWith(QLatin1Char('.')))
            found << info;
    }
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    QList<UploadServiceFixture::Stored> stored;
    const QDir base(path());
    for (const QFileInfo& info : found) {
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        stored.append({base.relativeFilePath(info.filePath()), file.readAll()});
    }
    return stored;
}

QString ServerFolder::sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace tavrilen::test
