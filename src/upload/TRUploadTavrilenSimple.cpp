#include "upload/TRUploadTavrilenSimple.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRLastUpload.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRVideoUploadLink.h"

namespace {
const QString trSimpleNotificationTable = QStringLiteral("TRNotification");
const QString trSimpleDestination = QStringLiteral("Tavrilen");
} // namespace

TRUploadTavrilenSimple::TRUploadTavrilenSimple(std::shared_ptr<TRUploadObject> object,
                                               const TRUploadEnvironment& environment, TRURLHandler& links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRUploadTavrilenSimple::~TRUploadTavrilenSimple() = default;

void TRUploadTavrilenSimple::logActivity(const QString& text)
{
    m_environment.log->addActivity(text, TR_LOG_ORIGIN);
}

void TRUploadTavrilenSimple::tellDelegateFailed()
{
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
}

void TRUploadTavrilenSimple::start()
{
    TRUploadConnectionHandler::start();
    logActivity(QStringLiteral("Starting Tavrilen simple upload"));
    if (!setupRequest()) {
        // Nothing can be sent: the handler leaves the queue rather than wait there unseen.
        tellDelegateFailed();
        TRUploadConnectionHandler::stop();
        return;
    }
    m_curProgress = 0.0;
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) { replied(body); },
        [this](TRHTTPRequest&, bool uploading, double percent) {
            m_curProgress = uploading ? percent / 100.0 : 1.0;
            reportProgressChanged();
        },
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { connectionFailed(error); });
}

bool TRUploadTavrilenSimple::setupRequest()
{
    const auto account = m_environment.settings->accounts()->tavrilen();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    if (!token || token->isEmpty()) {
        const auto keyring = account->credentials()->lastError();
        TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr;
        if (!account->isNull() && keyring
            && (keyring->status == TRKeychain::Status::KeyringLocked
                || keyring->status == TRKeychain::Status::NoKeyring)) {
            // The token is there but cannot be read now: that is no reason to sign in again.
            m_environment.log->addError(QStringLiteral("Upload not started"), keyring->message, std::nullopt,
                                        TR_LOG_ORIGIN);
            if (notices)
                notices->showTextMessage(keyring->message);
        } else if (TRQueueDelegate* queue = queueDeleg()) {
            queue->queueTokenNotSet(this);
        }
        return false;
    }
    const auto object = uploadObj();
    if (!object)
        return false;

    QJsonObject query{{QStringLiteral("access_token"), *token}, {QStringLiteral("title"), object->filename()}};
    if (m_folderId)
        query.insert(QStringLiteral("folder_id"), *m_folderId);
    if (object->width())
        query.insert(QStringLiteral("width"), *object->width());
    if (object->height())
        query.insert(QStringLiteral("height"), *object->height());

    m_request = TRHTTPRequest::make(
        m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("rpc/file/create")));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(query)), QStringLiteral("query"));
    if (object->data())
        m_request->setPostDataWithMime(*object->data(), QStringLiteral("attachment"), object->mime());
    else if (object->partNamedAsData())
        m_request->setPostFileWithMime(object->filepath(), QStringLiteral("attachment"), object->mime());
    else
        m_request->setPostFilename(object->filepath(), QStringLiteral("attachment"), object->mime());
    if (object->previewData())
        m_request->setPostData(*object->previewData(), QStringLiteral("preview"), object->previewMime(),
                               QStringLiteral("preview.png"));
    return true;
}

QString TRUploadTavrilenSimple::linkForFile(const QString& fileId) const
{
    const auto object = uploadObj();
    const bool direct = m_environment.settings->afterUploadCopyLink() == 2 && object && object->isImage();
    // The id goes into the path as one segment: whatever it holds, the link stays on the site.
    const QUrl link = m_environment.endpoints->url(
        TREndpoints::makerSite, (direct ? QStringLiteral("/direct/") : QStringLiteral("/file/")) + fileId);
    return link.toString(QUrl::FullyEncoded);
}

void TRUploadTavrilenSimple::replied(const QByteArray& body)
{
    m_request.reset();
    const auto reply = TRTavrilenAPI::parseReply(body);
    const QString fileId = reply ? reply->value(QStringLiteral("file_id")).toVariant().toString() : QString();
    if (reply && TRTavrilenAPI::succeeded(*reply) && !fileId.isEmpty()) {
        logActivity(QStringLiteral("Tavrilen simple upload finished successfully"));
        if (TRUploadConnectionDelegate* listener = delegate())
            listener->uploadSuccessful();
        const auto object = uploadObj();
        if (object->mime().contains(QLatin1String("mp4")) || object->mime().contains(QLatin1String("gif"))) {
            if (TRVideoUploadLink* viewer = m_environment.videoViewer ? m_environment.videoViewer() : nullptr)
                viewer->videoUploadFinish(object->filepath());
        }
        const QString link = linkForFile(fileId);
        if (m_environment.analytics)
            m_environment.analytics->uploadTavrilenSimpleDirect(
                m_environment.settings->afterUploadCopyLink() == 2 && object->isImage(), object->extension());
        const double now = double(m_environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
        auto record = TRLastUpload::instanceWithUploadObject(*object, now, m_environment.thumbsDir);
        record->setPreviewSource(trSimpleDestination);
        if (object->shareService() != 0)
            m_links.shareURL(link, object->shareService(), record, {});
        else
            shortRequestAfterDelay(link, record);
        stop();
        return;
    }

    logActivity(QStringLiteral("Tavrilen simple upload finished with server JSON error"));
    tellDelegateFailed();
    const QJsonObject json = reply.value_or(QJsonObject());
    const qint64 code = TRTavrilenAPI::integerValue(json.value(QStringLiteral("error")));
    QString description = json.value(QStringLiteral("error_description")).toVariant().toString();
    if (description.isEmpty())
        description = json.value(QStringLiteral("description")).toVariant().toString();
    m_environment.log->addError(json.value(QStringLiteral("error")).toVariant().toString(), description, std::nullopt,
                                TR_LOG_ORIGIN);
    if (code == TRTavrilenAPI::tokenRefusedCode) {
        if (TRQueueDelegate* queue = queueDeleg())
            queue->queueTokenCorrupted(this);
        setActive(false);
    } else if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr) {
        notices->showTavrilenErrorWithTitle(TRStrings::text(trSimpleNotificationTable, QStringLiteral("Upload Failed")),
                                            json);
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadTavrilenSimple::connectionFailed(const TRError& error)
{
    m_request.reset();
    logActivity(QStringLiteral("Tavrilen simple upload finished with HTTP general error"));
    tellDelegateFailed();
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr) {
        const QString text
            = TRStrings::getSystemLanguage() == 1
                  ? QStringLiteral("Сбой соединения:\n%1").arg(error.description)
                  : QStringLiteral("%1:\n%2").arg(
                      TRStrings::text(trSimpleNotificationTable, QStringLiteral("TRConnectionFailureString")),
                      error.description);
        notices->showTextMessage(text);
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadTavrilenSimple::stop()
{
    m_request.reset();
    TRUploadConnectionHandler::stop();
}

TRProgress TRUploadTavrilenSimple::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (m_curProgress < 1.0) {
        const auto object = uploadObj();
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"),
                                                      object && object->isImage() ? QStringLiteral("image")
                                                                                  : QStringLiteral("file"));
    }
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}

void TRUploadTavrilenSimple::shortRequestAfterDelay(const QString& link, const std::shared_ptr<TRLastUpload>& record)
{
    m_links.handleURL(link, record, {});
}
