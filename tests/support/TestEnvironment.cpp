#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace tavrilen::test {

namespace {
std::unique_ptr<QTemporaryDir>& homeDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setPath(const char* name, const QString& path)
{
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}
} // namespace

QString useFreshHome()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrilen-test-XXXXXX"));
    const QString home = dir->path();
    setPath("HOME", home);
    setPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    setPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    setPath("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
    setPath("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    // Keep the session's runtime folder: the D-Bus and keyring sockets live there.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        setPath("XDG_RUNTIME_DIR", home + QStringLiteral("/.run"));
        QFile::setPermissions(home + QStringLiteral("/.run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    homeDir() = std::move(dir);
    return home;
}

QString freshHome()
{
    return homeDir() ? homeDir()->path() : QString();
}

} // namespace tavrilen::test
