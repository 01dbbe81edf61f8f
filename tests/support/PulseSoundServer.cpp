#include "support/PulseSoundServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace tavrilen::test {

PulseSoundServer::PulseSoundServer()
{
    m_previousServer = qgetenv("PULSE_SERVER");
    const QString folder = m_folder.path();
    QFile config(folder + QStringLiteral("/server.pa"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("the server's configuration cannot be written");
        return;
    }
    config.write(QStringLiteral("load-module module-native-protocol-unix socket=%1/native auth-anonymous=1\n"
                                "load-module module-null-sink sink_name=tavrilen_speakers rate=48000\n"
                                "load-module module-sine sink=tavrilen_speakers frequency=1000\n"
                                // The microphone: a 440 Hz tone played into a sink of its own, heard
                                // through that sink's monitor under a microphone's name.
                                "load-module module-null-sink sink_name=tavrilen_voice rate=48000\n"
                                "load-module module-sine sink=tavrilen_voice frequency=440\n"
                                "load-module module-remap-source master=tavrilen_voice.monitor "
                                "source_name=tavrilen_microphone\n"
                                "set-default-sink tavrilen_speakers\n"
                                "set-default-source tavrilen_microphone\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    QDir().mkpath(folder + QStringLiteral("/run"));
    QFile::setPermissions(folder + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
    environment.insert(QStringLiteral("HOME"), folder);
    server.setProcessEnvironment(environment);
    server.setProgram(QStringLiteral("pulseaudio"));
    server.setArguments({QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(),
                         QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--log-target=file:%1/server.log").arg(folder)});
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    if (!server.startDetached(&m_pid)) {
        m_failure = QStringLiteral("pulseaudio cannot be started (tools/deps installs it)");
        return;
    }
    qputenv("PULSE_SERVER", serverAddress().toUtf8());
    for (int i = 0; i < 100 && !m_running; ++i) {
        QProcess probe;
        probe.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
        probe.waitForFinished(5000);
        m_running = probe.exitCode() == 0 && probe.readAllStandardOutput().contains(microphone.toUtf8());
        if (!m_running)
            QThread::msleep(50);
    }
    if (!m_running)
        m_failure = QStringLiteral("pulseaudio did not answer");
}

PulseSoundServer::~PulseSoundServer()
{
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        // Started detached: it is not our child, so wait for it to go by its PID.
        for (int i = 0; i < 100 && ::kill(pid_t(m_pid), 0) == 0; ++i)
            QThread::msleep(20);
    }
    if (m_previousServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previousServer);
}

QString PulseSoundServer::serverAddress() const
{
    return QStringLiteral("unix:%1/native").arg(m_folder.path());
}

} // namespace tavrilen::test
