#include "support/FuzzSandbox.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tavrilen::fuzz {

namespace {
std::unique_ptr<QTemporaryDir> trSandboxHome;
// Lives until the process ends, like the objects of the code under test that use it.
QCoreApplication* trSandboxApp = nullptr;

void trSandboxPath(const char* name, const QString& path)
{
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}

void trSandboxMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
    std::abort();
}
} // namespace

void startSandbox(int*, char*** argv, bool gui)
{
    qInstallMessageHandler(trSandboxMessage);
    trSandboxHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrilen-fuzz-XXXXXX"));
    const QString home = trSandboxHome->path();
    trSandboxPath("HOME", home);
    trSandboxPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    trSandboxPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    trSandboxPath("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
    trSandboxPath("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    trSandboxPath("XDG_RUNTIME_DIR", home + QStringLiteral("/.run"));
    QFile::setPermissions(home + QStringLiteral("/.run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The application gets only the program's name: libFuzzer's options are none of its business.
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        trSandboxApp = new QGuiApplication(appArgc, appArgv);
    } else {
        trSandboxApp = new QCoreApplication(appArgc, appArgv);
    }
    // libFuzzer ends the process with exit(); the sandbox's files go with it.
    std::atexit([] { trSandboxHome.reset(); });
}

QString scratchDir()
{
    const QString dir = trSandboxHome->path() + QStringLiteral("/scratch");
    QDir().mkpath(dir);
    return dir;
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

void propertyFailed(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "==FUZZ CHECK FAILED== %s:%d: %s\n", file, line, property);
    std::abort();
}

} // namespace tavrilen::fuzz
