#include "upload/services/sftp/TRUploadSFTPHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/TRSessionWorker.h"
#include "upload/services/sftp/TRSFTPKnownHosts.h"

TRUploadSFTPHandler::TRUploadSFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                         TRURLHandler* links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRUploadSFTPHandler::~TRUploadSFTPHandler() = default;

QString TRUploadSFTPHandler::remotePath(const std::optional<QString>& dir, const QString& name)
{
    if (!dir || dir->isEmpty())
        return name;
    QString folder = *dir;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString TRUploadSFTPHandler::keyFile(const QString& settingsDir)
{
    return settingsDir + QStringLiteral("/user/sftp.pem");
}

void TRUploadSFTPHandler::start()
{
    TRUploadConnectionHandler::start();
    const auto account = m_environment.settings->accounts()->sftp();
    TRSFTPSession::Options options;
    options.host = account->host().value_or(QString()).trimmed();
    options.port = account->port() && account->port() <= 65535 ? quint16(account->port()) : quint16(22);
    options.user = account->userName().value_or(QString());
    if (account->hasPrivateKey())
        options.keyFile = keyFile(m_environment.settings->settingsDir());
    else
        options.password = account->password().value_or(QString());
    options.timeout = m_environment.requestTimeout;
    if (const auto object = uploadObj()) {
        m_name = TRString::filenameTranslit(object->filename());
        options.remotePath = remotePath(account->dir(), m_name);
        options.data = object->data();
        options.sourceFile = object->filepath();
        m_length = object->size();
    }
    m_written = 0;
    reportProgressChanged();

    auto session = std::make_shared<TRSFTPSession>(
        std::move(options), TRSFTPKnownHosts(TRSFTPKnownHosts::fileIn(m_environment.settings->settingsDir())),
        *m_environment.log);
    m_worker = std::make_unique<TRSessionWorker>();
    TRSessionWorker* worker = m_worker.get();
    m_worker->run([this, worker, session](const std::atomic<bool>& cancelled) {
        // Progress goes to the main thread at most once per percent.
        auto reported = std::make_shared<std::uint64_t>(0);
        const std::uint64_t step = std::max<std::uint64_t>(m_length / 100, TRSFTPSession::chunkSize);
        const auto result = session->run(cancelled, [this, worker, reported, step](std::uint64_t written) {
            if (written - *reported < step && written != m_length)
                return;
            *reported = written;
            worker->post([this, written] {
                m_written = written;
                reportProgressChanged();
            });
        });
        worker->post([this, result] { finished(result); });
    });
}

void TRUploadSFTPHandler::finished(const TRSFTPSession::Result& result)
{
    if (!isActive())
        return;
    using Outcome = TRSFTPSession::Outcome;
    TRUploadConnectionDelegate* listener = delegate();
    switch (result.outcome) {
    case Outcome::Cancelled:
        return;
    case Outcome::Connected:
        if (listener)
            listener->uploadConnectionSuccessful();
        TRUploadConnectionHandler::stop();
        return;
    case Outcome::Uploaded:
        m_written = m_length;
        if (m_links)
            TRServerUploadFinish::finish(m_environment, *m_links, listener,
                                         {uploadObj(), m_name,
                                          m_environment.settings->accounts()->sftp()->baseURL().value_or(QString()),
                                          QStringLiteral("sFTP")});
        TRUploadConnectionHandler::stop();
        return;
    default:
        break;
    }
    if (!isTest()) {
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(QStringLiteral("%1\n%2").arg(
                TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")), result.message));
    }
    if (listener) {
        if (result.outcome == Outcome::WrongPassword || result.outcome == Outcome::KeyRefused
            || result.outcome == Outcome::KeyUnreadable)
            listener->uploadWrongCredentials();
        else
            listener->uploadConnectionRefused();
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadSFTPHandler::stop()
{
    if (m_worker)
        m_worker->cancel();
    TRUploadConnectionHandler::stop();
}

bool TRUploadSFTPHandler::cancelProgress()
{
    stop();
    return true;
}

TRProgress TRUploadSFTPHandler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (isTest())
        return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Establishing"),
                                                                 QStringLiteral("connection"));
    const double progress = m_length ? double(m_written) / double(m_length) : 0.0;
    if (progress < 1.0)
        return TRProgress::instanceWithSingleProgress(progress, QStringLiteral("Uploading"),
                                                      uploadObj()->isImage() ? QStringLiteral("image")
                                                                             : QStringLiteral("file"));
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}
