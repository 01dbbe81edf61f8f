#include "upload/services/TRCloudUploadHandler.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "upload/TRLastUpload.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRVideoUploadLink.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>

TRCloudUploadHandler::TRCloudUploadHandler(std::shared_ptr<TRUploadObject> object,
                                           const TRUploadEnvironment& environment, TRURLHandler* links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRCloudUploadHandler::~TRCloudUploadHandler()
{
    dropReply();
}

qint64 TRCloudUploadHandler::bodySize() const
{
    const auto object = uploadObj();
    if (!object)
        return 0;
    if (object->data())
        return object->data()->size();
    return QFileInfo(object->filepath()).size();
}

std::optional<QByteArray> TRCloudUploadHandler::bodyPart(qint64 offset, qint64 length)
{
    const auto object = uploadObj();
    if (!object)
        return std::nullopt;
    if (object->data())
        return object->data()->mid(offset, length);
    if (!m_file) {
        m_file = std::make_unique<QFile>(object->filepath());
        if (!m_file->open(QIODevice::ReadOnly)) {
            m_file.reset();
            return std::nullopt;
        }
    }
    if (!m_file->seek(offset))
        return std::nullopt;
    QByteArray bytes = m_file->read(length);
    if (bytes.size() != length && offset + length <= m_file->size())
        return std::nullopt;
    return bytes;
}

QIODevice* TRCloudUploadHandler::bodyDevice()
{
    const auto object = uploadObj();
    if (!object)
        return nullptr;
    if (object->data()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*object->data());
        buffer->open(QIODevice::ReadOnly);
        m_body = std::move(buffer);
        return m_body.get();
    }
    auto file = std::make_unique<QFile>(object->filepath());
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    m_body = std::move(file);
    return m_body.get();
}

void TRCloudUploadHandler::track(QNetworkReply* reply)
{
    dropReply();
    m_reply = reply;
    // Qt reads a request's body until the request itself is gone: a start it queued, or a read
    // the network thread asked for, still comes after abort(). So the body goes with the request,
    // never before it (a cancel would free the file under the start's feet).
    if (m_body && reply)
        m_body.release()->setParent(reply);
}

void TRCloudUploadHandler::dropReply()
{
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TRCloudUploadHandler::stop()
{
    dropReply();
    m_file.reset();
    m_body.reset();
    TRUploadConnectionHandler::stop();
}

bool TRCloudUploadHandler::cancelProgress()
{
    stop();
    return true;
}

void TRCloudUploadHandler::setProgress(double value)
{
    m_curProgress = value;
    reportProgressChanged();
}

TRProgress TRCloudUploadHandler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    const auto object = uploadObj();
    const QString kind = object && object->isImage() ? QStringLiteral("image") : QStringLiteral("file");
    if (m_curProgress < 1.0)
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"), kind);
    if (m_waitingAction == QLatin1String("Publishing"))
        return TRProgress::instanceWithSingleIndeterminateAction(m_waitingAction, kind);
    return TRProgress::instanceWithSingleIndeterminateAction(m_waitingAction, QStringLiteral("response"));
}

void TRCloudUploadHandler::fail(const QString& logName, const QString& reason)
{
    if (!isActive())
        return;
    dropReply();
    m_environment.log->addError(logName, reason, std::nullopt, TR_LOG_ORIGIN);
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showNSWithTitle(TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")),
                                 TRError{logName, 0, reason, {}}, true);
    m_file.reset();
    m_body.reset();
    TRUploadConnectionHandler::stop();
}

void TRCloudUploadHandler::deliverLink(const QString& link, const QString& previewSource, bool shareAndCount)
{
    const auto object = uploadObj();
    if (!object)
        return;
    if (shareAndCount && m_environment.analytics && serviceNumber())
        m_environment.analytics->uploadToService(*serviceNumber(), object->extension());
    const double now = double(m_environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
    auto record = TRLastUpload::instanceWithUploadObject(*object, now, m_environment.thumbsDir);
    record->setPreviewSource(previewSource);
    if (object->mime().contains(QLatin1String("mp4")) || object->mime().contains(QLatin1String("gif"))) {
        if (TRVideoUploadLink* viewer = m_environment.videoViewer ? m_environment.videoViewer() : nullptr)
            viewer->videoUploadFinish(object->filepath());
    }
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadSuccessful();
    if (!m_links)
        return;
    if (shareAndCount && object->shareService() != 0)
        m_links->shareURL(link, object->shareService(), record, {});
    else
        m_links->handleURL(link, record, {});
}
