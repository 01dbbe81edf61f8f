#include "upload/services/TRSessionUploadHandler.h"

#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/TRSessionWorker.h"

#include <algorithm>

TRSessionUploadHandler::TRSessionUploadHandler(std::shared_ptr<TRUploadObject> object,
                                               const TRUploadEnvironment& environment, TRURLHandler* links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRSessionUploadHandler::~TRSessionUploadHandler() = default;

void TRSessionUploadHandler::runSession(const QString& name, std::uint64_t length, std::uint64_t minimumStep,
                                        Session session)
{
    m_name = name;
    m_length = length;
    m_written = 0;
    reportProgressChanged();

    m_worker = std::make_unique<TRSessionWorker>();
    TRSessionWorker* worker = m_worker.get();
    const std::uint64_t step = std::max<std::uint64_t>(length / 100, minimumStep);
    m_worker->run([this, worker, session = std::move(session), step, length](const std::atomic<bool>& cancelled) {
        std::uint64_t reported = 0;
        const Ending ending = session(cancelled, [this, worker, &reported, step, length](std::uint64_t written) {
            if (written - reported < step && written != length)
                return;
            reported = written;
            worker->post([this, written] {
                m_written = written;
                reportProgressChanged();
            });
        });
        worker->post([this, ending] { finished(ending); });
    });
}

void TRSessionUploadHandler::finished(const Ending& ending)
{
    if (!isActive())
        return;
    using Kind = Ending::Kind;
    TRUploadConnectionDelegate* listener = delegate();
    switch (ending.kind) {
    case Kind::Cancelled:
        return;
    case Kind::Connected:
        if (listener)
            listener->uploadConnectionSuccessful();
        TRUploadConnectionHandler::stop();
        return;
    case Kind::Uploaded:
        m_written = m_length;
        if (m_links)
            TRServerUploadFinish::finish(m_environment, *m_links, listener,
                                         {uploadObj(), m_name, baseURL(), historyServiceName()});
        TRUploadConnectionHandler::stop();
        return;
    case Kind::CredentialsRefused:
    case Kind::HostKeyChanged:
    case Kind::Failed:
        break;
    }
    if (!isTest()) {
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(QStringLiteral("%1\n%2").arg(failureTitle(), ending.message));
    }
    if (listener) {
        if (ending.kind == Kind::CredentialsRefused)
            listener->uploadWrongCredentials();
        else if (ending.kind == Kind::HostKeyChanged)
            listener->uploadHostKeyChanged(ending.message);
        else
            listener->uploadConnectionRefused();
    }
    TRUploadConnectionHandler::stop();
}

void TRSessionUploadHandler::stop()
{
    if (m_worker)
        m_worker->cancel();
    TRUploadConnectionHandler::stop();
}

bool TRSessionUploadHandler::cancelProgress()
{
    stop();
    return true;
}

TRProgress TRSessionUploadHandler::currentProgress() const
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
