#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavrilen::test {

// A PulseAudio server of the test's own, in a private runtime folder: a null sink whose monitor
// carries a 1 kHz tone (the system sound) and a
// source carrying a 440 Hz tone (the microphone). Started
// and stopped by its PID; PULSE_SERVER points this process's clients at it while it runs.
class PulseSoundServer {
public:
    static inline const QString systemSound = QStringLiteral("tavrilen_speakers.monitor");
    static inline const QString microphone = QStringLiteral("tavrilen_microphone");

    PulseSoundServer();
    ~PulseSoundServer();
    PulseSoundServer(const PulseSoundServer&) = delete;
    PulseSoundServer& operator=(const PulseSoundServer&) = delete;

    // Whether the server answers; the reason when not.
    bool running() const { return m_running; }
    QString failure() const { return m_failure; }
    // What a client of the server needs in its environment.
    QString serverAddress() const;

private:
    QTemporaryDir m_folder;
    qint64 m_pid = 0;
    bool m_running = false;
    QString m_failure;
    QByteArray m_previousServer;
};

} // namespace tavrilen::test
