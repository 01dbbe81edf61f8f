#include "support/TavrilenProgram.h"

#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/XclipClipboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

extern char** environ;

namespace tavrilen::test {

pid_t TavrilenProgram::spawn(const QString& binary, const QStringList& arguments, const QStringList& environmentChanges,
                             const QString& output, qint64 fileSizeLimit)
{
    // prlimit keeps the process id: the limit applies to the program itself.
    std::vector<QByteArray> storage;
    if (fileSizeLimit > 0)
        storage = {QByteArrayLiteral("/usr/bin/prlimit"), QStringLiteral("--fsize=%1").arg(fileSizeLimit).toUtf8(),
                   QByteArrayLiteral("--")};
    storage.push_back(QFile::encodeName(binary));
    for (const QString& argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> variables;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        bool changed = false;
        for (const QString& change : environmentChanges)
            changed = changed || variable.startsWith(change.section(QLatin1Char('='), 0, 0).toUtf8() + '=');
        if (!changed)
            variables.push_back(variable);
    }
    for (const QString& change : environmentChanges)
        if (change.contains(QLatin1Char('=')))
            variables.push_back(change.toUtf8());
    std::vector<char*> envp;
    for (QByteArray& item : variables)
        envp.push_back(item.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = QFile::encodeName(output);
    if (!output.isEmpty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // An ignored signal stays ignored in the program: past the limit a write fails instead of
    // ending the process.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    if (fileSizeLimit > 0)
        ::sigaction(SIGXFSZ, &ignore, &previous);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, storage.front().constData(), &actions, nullptr, argv.data(), envp.data());
    if (fileSizeLimit > 0)
        ::sigaction(SIGXFSZ, &previous, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int TavrilenProgram::waitForProcess(pid_t pid, int timeoutMs)
{
    int status = 0;
    bool ended = false;
    waitUntil([&] { return ended || (ended = ::waitpid(pid, &status, WNOHANG) == pid); }, timeoutMs);
    return ended ? status : -1;
}

TavrilenProgram::TavrilenProgram(QString binary)
    : m_binary(std::move(binary))
{
}

TavrilenProgram::~TavrilenProgram()
{
    if (m_pid > 0 && waitForProcess(m_pid, 0) == -1) {
        ::kill(m_pid, SIGTERM);
        if (waitForProcess(m_pid, 5000) == -1)
            stop();
    }
}

bool TavrilenProgram::start(const QStringList& arguments)
{
    m_service.clear();
    m_pid = spawn(m_binary, arguments, m_extraEnvironment, m_outputFile, m_fileSizeLimit);
    return m_pid > 0;
}

bool TavrilenProgram::startInTray(TestTrayHost& tray, int timeoutMs, const QStringList& arguments)
{
    const int seen = tray.registrations().size();
    if (!start(arguments))
        return false;
    m_service = tray.waitForItem(timeoutMs, seen).service;
    return !m_service.isEmpty();
}

int TavrilenProgram::runOnce(const QStringList& arguments, int timeoutMs) const
{
    const pid_t later = spawn(m_binary, arguments);
    if (later <= 0)
        return -1;
    const int status = waitForProcess(later, timeoutMs);
    if (status == -1) {
        ::kill(later, SIGKILL);
        waitForProcess(later, 5000);
    }
    return status;
}

int TavrilenProgram::waitForExit(int timeoutMs)
{
    const int status = m_pid > 0 ? waitForProcess(m_pid, timeoutMs) : -1;
    if (status != -1)
        m_pid = -1;
    return status;
}

bool TavrilenProgram::signal(int number) const
{
    return m_pid > 0 && ::kill(m_pid, number) == 0;
}

void TavrilenProgram::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitForProcess(m_pid, 5000);
    m_pid = -1;
}

QList<TrayMenuEntry> TavrilenProgram::visibleMenu() const
{
    QList<TrayMenuEntry> shown;
    for (const TrayMenuEntry& entry : TestTrayHost::menu(m_service))
        if (entry.visible)
            shown << entry;
    return shown;
}

bool TavrilenProgram::clickMenuItem(const QString& label) const
{
    return TestTrayHost::clickMenuItem(m_service, label);
}

bool TavrilenProgram::quitFromMenu(int timeoutMs)
{
    if (!clickMenuItem(QStringLiteral("Quit")))
        return false;
    const int status = waitForExit(timeoutMs);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QRect TavrilenProgram::clientArea(const QString& id)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    info.waitForFinished(5000);
    QMap<QString, int> values;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.contains(QLatin1Char(':')))
            values.insert(line.section(QLatin1Char(':'), 0, 0).trimmed(), line.section(QLatin1Char(':'), 1).trimmed().toInt());
    return QRect(values.value(QStringLiteral("Absolute upper-left X")), values.value(QStringLiteral("Absolute upper-left Y")),
                 values.value(QStringLiteral("Width")), values.value(QStringLiteral("Height")));
}

QList<TavrilenProgram::Window> TavrilenProgram::windows() const
{
    QList<Window> found;
    if (m_pid <= 0)
        return found;
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(m_pid)});
    search.waitForFinished(5000);
    for (const QString& id : QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess info;
        info.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id, QStringLiteral("getwindowgeometry"),
                                               QStringLiteral("--shell"), id});
        info.waitForFinished(5000);
        const QStringList lines = QString::fromUtf8(info.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (info.exitCode() != 0 || lines.isEmpty())
            continue; // gone meanwhile
        Window window{id.trimmed(), lines.first(), {}};
        QMap<QString, int> values;
        for (const QString& line : lines.mid(1))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        window.geometry = QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                                values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
        found << window;
    }
    return found;
}

bool TavrilenProgram::hasKeyboardFocus(const QString& id)
{
    QProcess focus;
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return focus.waitForFinished(5000) && focus.exitCode() == 0
           && QString::fromUtf8(focus.readAllStandardOutput()).trimmed() == id;
}

std::optional<TavrilenProgram::Window> TavrilenProgram::waitForWindow(const QString& name, int timeoutMs) const
{
    std::optional<Window> shown;
    waitUntil(
        [&] {
            for (const Window& window : windows())
                if (window.name == name)
                    shown = window;
            return shown.has_value();
        },
        timeoutMs);
    return shown;
}

bool TavrilenProgram::writeSettings(const QJsonObject& settings)
{
    const QString folder = TRFolders::settingsDir();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(QJsonDocument(settings).toJson()) > 0;
}

QJsonArray TavrilenProgram::log(const QString& name)
{
    QFile file(TRFolders::stateDir() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

QStringList TavrilenProgram::logNames(const QString& name)
{
    QStringList names;
    for (const QJsonValue& entry : log(name))
        names << entry.toObject().value(QStringLiteral("Name")).toString();
    return names;
}

QStringList TavrilenProgram::waitForFiles(const QString& folder, const QString& nameFilter, int count, int timeoutMs)
{
    QStringList files;
    QList<qint64> sizes;
    const auto settled = [&] {
        QStringList now;
        QList<qint64> nowSizes;
        for (const QFileInfo& info : QDir(folder).entryInfoList({nameFilter}, QDir::Files, QDir::Name)) {
            now << info.absoluteFilePath();
            nowSizes << info.size();
        }
        const bool stable = now.size() >= count && now == files && nowSizes == sizes;
        files = now;
        sizes = nowSizes;
        return stable;
    };
    waitUntil(settled, timeoutMs);
    return files;
}

bool TavrilenProgram::pressKeys(const QString& combination)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), combination}) == 0;
}

QByteArray TavrilenProgram::clipboard(const QString& format)
{
    return readClipboardWithXclip({QStringLiteral("-o"), QStringLiteral("-t"), format});
}

} // namespace tavrilen::test
