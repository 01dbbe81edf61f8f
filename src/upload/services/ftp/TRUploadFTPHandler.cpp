#include "upload/services/ftp/TRUploadFTPHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/TRSessionWorker.h"

TRUploadFTPHandler::TRUploadFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                       TRURLHandler* links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRUploadFTPHandler::~TRUploadFTPHandler() = default;

void TRUploadFTPHandler::start()
{
    TRUploadConnectionHandler::start();
    const auto account = m_environment.settings->accounts()->ftp();
    TRFTPTransfer::Options options;
    options.host = account->host().value_or(QString());
    options.port = account->port() <= 65535 ? quint16(account->port()) : quint16(0);
    if (account->isAnonymous()) {
        options.user = QStringLiteral("anonymous");
        options.password = anonymousPassword;
    } else {
        options.user = account->userName().value_or(QString());
        options.password = account->password().value_or(QString());
    }
    options.passive = account->usePassiveMode();
    options.timeout = m_environment.requestTimeout;
    if (const auto object = uploadObj()) {
        m_name = TRString::filenameTranslit(object->filename());
        options.dir = account->dir().value_or(QString());
        options.name = m_name;
        options.data = object->data();
        options.sourceFile = object->filepath();
        options.size = object->size();
        m_length = object->size();
    }
    m_written = 0;
    reportProgressChanged();

    auto transfer = std::make_shared<TRFTPTransfer>(std::move(options), *m_environment.log);
    m_worker = std::make_unique<TRSessionWorker>();
    TRSessionWorker* worker = m_worker.get();
    const std::uint64_t length = m_length;
    m_worker->run([this, worker, transfer, length](const std::atomic<bool>& cancelled) {
        auto reported = std::make_shared<std::uint64_t>(0);
        const std::uint64_t step = std::max<std::uint64_t>(length / 100, 65536);
        const auto result = transfer->run(cancelled, [this, worker, reported, step, length](std::uint64_t sent) {
            if (sent - *reported < step && sent != length)
                return;
            *reported = sent;
            worker->post([this, sent] {
                m_written = sent;
                reportProgressChanged();
            });
        });
        worker->post([this, result] { finished(result); });
    });
}

void TRUploadFTPHandler::finished(const TRFTPTransfer::Result& result)
{
    if (!isActive())
        return;
    using Outcome = TRFTPTransfer::Outcome;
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
                                          m_environment.settings->accounts()->ftp()->baseURL().value_or(QString()),
                                          QStringLiteral("FTP")});
        TRUploadConnectionHandler::stop();
        return;
    default:
        break;
    }
    if (!isTest()) {
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(QStringLiteral("%1\n%2").arg(
                TRStrings::text(QStringLiteral("Server"), QStringLiteral("UploadingFail")), result.message));
    }
    if (listener) {
        if (result.outcome == Outcome::WrongPassword)
            listener->uploadWrongCredentials();
        else
            listener->uploadConnectionRefused();
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadFTPHandler::stop()
{
    if (m_worker)
        m_worker->cancel();
    TRUploadConnectionHandler::stop();
}

bool TRUploadFTPHandler::cancelProgress()
{
    stop();
    return true;
}

TRProgress TRUploadFTPHandler::currentProgress() const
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
