#include "upload/TRUpdateHandler.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TRUpdateHandler::TRUpdateHandler(const TRUploadEnvironment& environment, const QUrl& url)
    : m_environment(environment)
    , m_url(url)
{
}

TRUpdateHandler::~TRUpdateHandler()
{
    if (m_unzip) {
        m_unzip->disconnect(this);
        m_unzip->kill();
    }
}

void TRUpdateHandler::start()
{
    TRServerHandler::start();
    m_request = TRHTTPRequest::make(m_environment, m_url);
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray& body) { loaded(body); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                                    m_environment.log->addError(error.domain, error.description, std::nullopt,
                                                                TR_LOG_ORIGIN);
                                    stop();
                                });
}

void TRUpdateHandler::loaded(const QByteArray& body)
{
    m_request.reset();
    m_folder = m_environment.settings->tmpDir();
    QDir().mkpath(m_folder);
    const QString archive = m_folder + QStringLiteral("/update.zip");
    // An archive of an earlier run goes first.
    if (QFile::exists(archive) && !QFile::remove(archive)) {
        m_environment.log->addError(QStringLiteral("Update not written"),
                                    QStringLiteral("%1 could not be removed").arg(archive), std::nullopt,
                                    TR_LOG_ORIGIN);
        stop();
        return;
    }
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.flush()) {
        m_environment.log->addError(QStringLiteral("Update not written"), file.errorString(), std::nullopt,
                                    TR_LOG_ORIGIN);
        stop();
        return;
    }
    file.close();
    // Unpacked without blocking the main thread; an argument list, never a shell.
    m_unzip = new QProcess(this);
    m_unzip->setWorkingDirectory(m_folder);
    connect(m_unzip, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        unpacked(status == QProcess::NormalExit ? exitCode : -1);
    });
    connect(m_unzip, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            unpacked(-1);
    });
    m_unzip->start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-u"), archive});
}

void TRUpdateHandler::unpacked(int exitCode)
{
    if (m_unzip)
        m_unzip->deleteLater();
    if (exitCode != 0) {
        // A broken or partly unpacked archive is no update: the delegate is not told of one.
        m_environment.log->addError(
            QStringLiteral("NSUnzipError"),
            QStringLiteral("Failed to extract archive. unzip terminated with %1 status").arg(exitCode), std::nullopt,
            TR_LOG_ORIGIN);
    } else if (m_delegate) {
        m_delegate->updateLoadedToPath(m_folder + QStringLiteral("/TavrilenInstaller.app"));
    }
    stop();
}

void TRUpdateHandler::stop()
{
    m_request.reset();
    TRServerHandler::stop();
}

TRProgress TRUpdateHandler::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Processing"),
                                                                          QStringLiteral("request"))
                      : TRProgress::instanceWithNoProgress();
}
