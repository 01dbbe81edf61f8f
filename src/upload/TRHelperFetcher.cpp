#include "upload/TRHelperFetcher.h"

#include "foundation/TRModuleLoader.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRUploadEnvironment.h"

#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace {
// The end of what the helper wrote on its standard error, kept to say why it failed.
constexpr qsizetype keptErrorOutput = 4096;
constexpr qsizetype toldErrorOutput = 300;
} // namespace

TRHelperFetcher::TRHelperFetcher(const TRUploadEnvironment& environment, QString helper, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_helper(std::move(helper))
{
}

TRHelperFetcher::~TRHelperFetcher()
{
    m_done = {};
    // The helpers still running end with this object (a killed process is gone in moments).
    const QList<QProcess*> running = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    drop();
    for (QProcess* process : running) {
        process->kill();
        process->waitForFinished(1000);
    }
}

QString TRHelperFetcher::installedHelper()
{
    const QString folder = TRModuleLoader::folder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QStringLiteral(TAVRILEN_FETCH_HELPER);
}

TRError TRHelperFetcher::helperError(ErrorCode code, const QString& description)
{
    return TRError{errorDomain, code, description, {}};
}

void TRHelperFetcher::get(const QUrl& url, Done done)
{
    // The newer request replaces the one still running.
    m_done = {};
    drop();
    m_done = std::move(done);
    m_output.clear();
    m_errors.clear();

    const QFileInfo helper(m_helper);
    if (m_helper.isEmpty() || !helper.isFile() || !helper.isExecutable()) {
        // Reported from the event loop, as every other outcome.
        const TRFetchReport report = TRFetchReport::failure(helperError(
            Missing, m_helper.isEmpty() ? QStringLiteral("the fetch helper could not be found")
                     : !helper.exists()  ? QStringLiteral("the fetch helper %1 is missing").arg(m_helper)
                                         : QStringLiteral("the fetch helper %1 is not an executable file").arg(m_helper)));
        const std::uint64_t attempt = m_attempt;
        QMetaObject::invokeMethod(
            this,
            [this, attempt, report] {
                if (attempt == m_attempt)
                    finish(report);
            },
            Qt::QueuedConnection);
        return;
    }

    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(m_helper);
    process->setArguments({QStringLiteral("--timeout-ms"), QString::number(m_environment.requestTimeout.count()),
                           QStringLiteral("--"), url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        m_output += process->readAllStandardOutput();
        if (m_output.size() > maxOutput) {
            finish(TRFetchReport::failure(
                helperError(TooLarge, QStringLiteral("the fetch helper wrote more than %1 bytes and was stopped")
                                          .arg(maxOutput))));
            return;
        }
        armSilenceTimer();
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        m_errors += process->readAllStandardError();
        if (m_errors.size() > keptErrorOutput)
            m_errors = m_errors.right(keptErrorOutput);
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        m_output += process->readAllStandardOutput();
        m_errors += process->readAllStandardError();
        finished(exitCode, status == QProcess::CrashExit);
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash and a failed read end in finished() as well.
        if (error == QProcess::FailedToStart)
            startFailed();
    });
    process->start();
    // A start that failed at once has reported already.
    if (m_process == process)
        armSilenceTimer();
}

void TRHelperFetcher::armSilenceTimer()
{
    m_environment.scheduler->cancel(m_silenceTimer);
    m_silenceTimer
        = m_environment.scheduler->singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  m_environment.requestTimeout + silenceGrace),
                                              [this] {
                                                  m_silenceTimer = 0;
                                                  stopSilentHelper();
                                              });
}

void TRHelperFetcher::stopSilentHelper()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_environment.requestTimeout + silenceGrace);
    finish(TRFetchReport::failure(helperError(
        TimedOut,
        QStringLiteral("the fetch helper said nothing for %1 seconds and was stopped").arg(seconds.count()))));
}

void TRHelperFetcher::startFailed()
{
    const QString why = m_process ? m_process->errorString() : QString();
    finish(TRFetchReport::failure(
        helperError(NotStarted, QStringLiteral("the fetch helper %1 could not be started: %2").arg(m_helper, why))));
}

void TRHelperFetcher::finished(int exitCode, bool crashed)
{
    QString told = QString::fromUtf8(m_errors).simplified();
    if (told.size() > toldErrorOutput)
        told = QStringLiteral("…") + told.right(toldErrorOutput);
    const QString said = told.isEmpty() ? QString() : QStringLiteral(" (it said: %1)").arg(told);
    if (crashed) {
        finish(TRFetchReport::failure(
            helperError(Crashed, QStringLiteral("the fetch helper %1 stopped unexpectedly").arg(m_helper) + said)));
        return;
    }
    if (exitCode != 0) {
        finish(TRFetchReport::failure(helperError(
            Failed, QStringLiteral("the fetch helper %1 ended with exit status %2").arg(m_helper).arg(exitCode) + said)));
        return;
    }
    QString why;
    const std::optional<TRFetchReport> report = TRFetchReport::read(m_output, &why);
    if (!report) {
        finish(TRFetchReport::failure(
            helperError(Unreadable, QStringLiteral("the fetch helper's answer could not be read: %1").arg(why))));
        return;
    }
    // As the program's own request does with this status.
    if (!report->error && report->statusCode == 409)
        TRHTTPRequest::showConflictMessageLater(m_environment);
    finish(*report);
}

void TRHelperFetcher::finish(const TRFetchReport& report)
{
    Done done = std::exchange(m_done, {});
    drop();
    if (done)
        done(report);
}

void TRHelperFetcher::drop()
{
    ++m_attempt;
    m_environment.scheduler->cancel(m_silenceTimer);
    m_silenceTimer = 0;
    if (QProcess* process = m_process) {
        m_process = nullptr;
        process->disconnect(this);
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
            return;
        }
        // Killed, it goes once it has ended, without waiting for it here.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->kill();
    }
}
