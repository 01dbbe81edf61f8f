#include "foundation/TRFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

#include <mutex>

namespace TRFolders {

namespace {
std::mutex nameMutex;
QString& storedName()
{
    static QString name = QStringLiteral("Tavrilen");
    return name;
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below HOME.
QString xdgBase(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return homeDir() + QLatin1Char('/') + fallbackBelowHome;
}

QString userFolder(QStandardPaths::StandardLocation location, const QString& fallback)
{
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty() || base == homeDir())
        base = homeDir() + QLatin1Char('/') + fallback;
    return base + QLatin1Char('/') + productName();
}
} // namespace

QString productName()
{
    std::lock_guard lock(nameMutex);
    return storedName();
}

void setProductName(const QString& name)
{
    std::lock_guard lock(nameMutex);
    storedName() = name;
}

QString homeDir()
{
    return QDir::homePath();
}

QString settingsDir()
{
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + productName();
}

QString stateDir()
{
    return xdgBase("XDG_STATE_HOME", QStringLiteral(".local/state")) + QLatin1Char('/') + productName();
}

QString thumbsDir()
{
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + productName()
           + QStringLiteral("/thumbs");
}

QString tmpDir()
{
    return xdgBase("XDG_CACHE_HOME", QStringLiteral(".cache")) + QLatin1Char('/') + productName()
           + QStringLiteral("/tmp");
}

QString handedOutDir()
{
    return xdgBase("XDG_CACHE_HOME", QStringLiteral(".cache")) + QLatin1Char('/') + productName()
           + QStringLiteral("/handed-out");
}

QString unfinishedDir()
{
    return stateDir() + QStringLiteral("/unfinished");
}

QString defaultSaveDir()
{
    return userFolder(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
}

QString movieDir()
{
    return userFolder(QStandardPaths::MoviesLocation, QStringLiteral("Videos"));
}

QString downloadsDir()
{
    return userFolder(QStandardPaths::DownloadLocation, QStringLiteral("Downloads"));
}

QString defaultsFile()
{
    return settingsDir() + QStringLiteral("/defaults.conf");
}

QString autostartFile()
{
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/tavrilen.desktop");
}

bool ensureDir(const QString& path, int mode)
{
    QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false; // a file stands where the folder should be
    // Missing parents are private (0700) like the XDG folders; the folder itself gets its mode.
    const QString parent = QFileInfo(QDir::cleanPath(path)).absolutePath();
    if (parent != path && !QFileInfo(parent).isDir() && !ensureDir(parent, 0700))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), static_cast<mode_t>(mode)) != 0 && !QFileInfo(path).isDir())
        return false;
    ::chmod(native.constData(), static_cast<mode_t>(mode));
    return true;
}

} // namespace TRFolders
