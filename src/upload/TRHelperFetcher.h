#pragma once

#include "foundation/TRScheduler.h"
#include "upload/TRFetcher.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>

class QProcess;
struct TRUploadEnvironment;

// Runs each GET in a short-lived helper program (tavrilen-fetch, kept beside the core library)
// rather than in this process: the first HTTPS request of a process loads Qt's TLS back end and
// OpenSSL, which stay mapped for its life, and a program that waits in the tray should not
// carry them for a request every few hours. The helper inherits the environment (and so the
// endpoints file's extra trust), makes the request as TRHTTPRequest does with the environment's
// time-out, and writes a TRFetchReport to its standard output, read here without blocking. A
// helper that is missing, cannot start, crashes, fails, writes something else or stays silent
// past the time-out gives an error of errorDomain. Main thread.
class TRHelperFetcher : public QObject, public TRFetcher {
    Q_OBJECT
public:
    static inline const QString errorDomain = QStringLiteral("TRHelperFetcher");
    enum ErrorCode { Missing = 1, NotStarted, Crashed, Failed, Unreadable, TimedOut, TooLarge };

    // A helper silent for longer than the request's time-out and this is stopped.
    static constexpr std::chrono::seconds silenceGrace{30};
    // More output than this stops the helper.
    static constexpr qint64 maxOutput = 64 * 1024 * 1024;

    // `helper`: the program to run; `environment` gives the time-out, the scheduler and the
    // notices of an HTTP 409, and must outlive this.
    TRHelperFetcher(const TRUploadEnvironment& environment, QString helper, QObject* parent = nullptr);
    ~TRHelperFetcher() override;

    // The helper of this build or install: beside the core library.
    static QString installedHelper();

    void get(const QUrl& url, Done done) override;

private:
    void finished(int exitCode, bool crashed);
    void startFailed();
    void stopSilentHelper();
    void armSilenceTimer();
    void finish(const TRFetchReport& report);
    void drop();
    static TRError helperError(ErrorCode code, const QString& description);

    const TRUploadEnvironment& m_environment;
    const QString m_helper;
    QPointer<QProcess> m_process;
    Done m_done;
    QByteArray m_output;
    QByteArray m_errors;
    TRScheduler::TimerId m_silenceTimer = 0;
    // Counts the GETs started and dropped, so that a report put off for one reaches no other.
    std::uint64_t m_attempt = 0;
};
