#include "upload/services/googledrive/TRGoogleResumableUpload.h"

#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/TRSendOnceBody.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

TRGoogleResumableUpload::TRGoogleResumableUpload(std::shared_ptr<TRUploadObject> object,
                                                 const TRUploadEnvironment& environment, TRURLHandler* links,
                                                 TRGoogleDriveSignIn& signIn)
    : TRCloudUploadHandler(std::move(object), environment, links)
    , m_signIn(signIn)
{
}

TRGoogleResumableUpload::~TRGoogleResumableUpload() = default;

void TRGoogleResumableUpload::start()
{
    TRCloudUploadHandler::start();
    m_total = bodySize();
    m_offset = 0;
    setProgress(0.0);
    withToken([this] { openSession(); });
}

void TRGoogleResumableUpload::withToken(std::function<void()> next)
{
    QPointer<TRGoogleResumableUpload> self(this);
    m_signIn.accessToken([self, next](const std::optional<QString>& token, const QString& error) {
        if (!self || !self->isActive())
            return;
        if (!token) {
            self->failUpload(error);
            return;
        }
        self->m_token = *token;
        next();
    });
}

void TRGoogleResumableUpload::openSessionAt(const QUrl& url, const QJsonObject& metadata)
{
    const auto object = uploadObj();
    QNetworkRequest request = TRCloudHTTP::request(m_environment, url, "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=UTF-8"));
    request.setRawHeader("X-Upload-Content-Type", object->mime().toUtf8());
    request.setRawHeader("X-Upload-Content-Length", QByteArray::number(m_total));
    QNetworkReply* reply
        = m_environment.network->post(request, QJsonDocument(metadata).toJson(QJsonDocument::Compact));
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, metadata] {
        const QByteArray body = reply->readAll();
        const int status = TRCloudHTTP::status(reply);
        const QUrl session = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
        if (status == 200 && session.isValid() && !session.isEmpty()) {
            m_session = session;
            sendChunk();
            return;
        }
        if (status == 401 && !m_refreshedToken) {
            m_refreshedToken = true;
            m_signIn.tokenRefused(m_token);
            withToken([this] { openSession(); });
            return;
        }
        failUpload(TRCloudHTTP::failureText(reply, body));
    });
}

void TRGoogleResumableUpload::sendChunk()
{
    const qint64 length = std::min(m_chunkSize, m_total - m_offset);
    const auto bytes = bodyPart(m_offset, length);
    if (!bytes) {
        failUpload(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    QNetworkRequest request = TRCloudHTTP::request(m_environment, m_session);
    request.setHeader(QNetworkRequest::ContentTypeHeader, uploadObj()->mime().toUtf8());
    if (m_total == 0)
        request.setRawHeader("Content-Range", QByteArrayLiteral("bytes */0"));
    else
        request.setRawHeader("Content-Range", QStringLiteral("bytes %1-%2/%3")
                                                  .arg(m_offset)
                                                  .arg(m_offset + length - 1)
                                                  .arg(m_total)
                                                  .toLatin1());
    // Sent once: after a broken connection Google is asked what it holds, never guessed at.
    auto* body = new TRSendOnceBody(std::move(*bytes));
    QNetworkReply* reply = m_environment.network->put(request, body);
    body->setParent(reply);
    track(reply);
    const qint64 base = m_offset;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, base](qint64 sent, qint64) {
        if (m_total > 0)
            setProgress(std::max(m_curProgress, std::min(1.0, double(base + sent) / double(m_total))));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { chunkAnswered(reply); });
}

void TRGoogleResumableUpload::askStatus()
{
    QNetworkRequest request = TRCloudHTTP::request(m_environment, m_session);
    request.setRawHeader("Content-Range", QStringLiteral("bytes */%1").arg(m_total).toLatin1());
    QNetworkReply* reply = m_environment.network->put(request, QByteArray());
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { chunkAnswered(reply); });
}

void TRGoogleResumableUpload::chunkAnswered(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    if (status == 200 || status == 201) {
        const auto item = TRCloudHTTP::object(body);
        if (!item) {
            failUpload(QStringLiteral("Google's answer could not be read"));
            return;
        }
        dropReply();
        uploaded(*item);
        return;
    }
    if (status == 308) {
        // "Range: bytes=0-N": Google holds the first N + 1 bytes; none: it holds nothing.
        const QByteArray range = reply->rawHeader("Range");
        const qint64 held = range.startsWith("bytes=0-") ? range.mid(8).toLongLong() + 1 : 0;
        if (held > m_offset)
            m_retries = 0;
        m_offset = std::clamp<qint64>(held, 0, m_total);
        sendChunk();
        return;
    }
    if (status == 0 || status >= 500) {
        // The connection went, or Google stumbled: ask what arrived, then go on from there.
        retryLater(TRCloudHTTP::failureText(reply, body));
        return;
    }
    failUpload(TRCloudHTTP::failureText(reply, body));
}

void TRGoogleResumableUpload::retryLater(const QString& reason)
{
    if (++m_retries > maximumRetries) {
        failUpload(reason);
        return;
    }
    m_environment.log->addActivity(QStringLiteral("%1 interrupted (%2); resuming").arg(logName(), reason),
                                   TR_LOG_ORIGIN);
    dropReply();
    QTimer::singleShot(250 * m_retries, this, [this] {
        if (isActive())
            askStatus();
    });
}

void TRGoogleResumableUpload::failUpload(const QString& reason)
{
    fail(logName(), reason);
}
