#include "upload/services/googledrive/TRUploadGoogleDrive.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
const QString trDriveUploadLog = QStringLiteral("Google Drive Upload");
const QString trDriveFields = QStringLiteral("name,webViewLink,id");
} // namespace

TRUploadGoogleDrive::TRUploadGoogleDrive(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                         TRURLHandler* links, TRGoogleDriveSignIn& signIn)
    : TRCloudUploadHandler(std::move(object), environment, links)
    , m_signIn(signIn)
{
}

TRUploadGoogleDrive::~TRUploadGoogleDrive() = default;

QUrl TRUploadGoogleDrive::directLink(const QUrl& documentsSite, const QString& fileId)
{
    QUrl link = documentsSite;
    link.setPath(link.path() + QStringLiteral("/uc"));
    return TRCloudHTTP::withQuery(link, {{QStringLiteral("id"), fileId}});
}

void TRUploadGoogleDrive::start()
{
    TRCloudUploadHandler::start();
    m_total = bodySize();
    m_offset = 0;
    setProgress(0.0);
    withToken([this] { openSession(); });
}

void TRUploadGoogleDrive::withToken(std::function<void()> next)
{
    QPointer<TRUploadGoogleDrive> self(this);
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

void TRUploadGoogleDrive::openSession()
{
    const auto object = uploadObj();
    QJsonObject metadata{{QStringLiteral("name"), object->filename()}};
    const auto account = m_environment.settings->accounts()->googleDrive();
    if (const auto folder = account->folderId(); folder && !folder->isEmpty())
        metadata.insert(QStringLiteral("parents"), QJsonArray{*folder});
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::googleUpload, QStringLiteral("/drive/v3/files")),
        {{QStringLiteral("uploadType"), QStringLiteral("resumable")}, {QStringLiteral("fields"), trDriveFields}});
    QNetworkRequest request = TRCloudHTTP::request(m_environment, url, "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=UTF-8"));
    request.setRawHeader("X-Upload-Content-Type", object->mime().toUtf8());
    request.setRawHeader("X-Upload-Content-Length", QByteArray::number(m_total));
    QNetworkReply* reply
        = m_environment.network->post(request, QJsonDocument(metadata).toJson(QJsonDocument::Compact));
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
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

void TRUploadGoogleDrive::sendChunk()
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
    QNetworkReply* reply = m_environment.network->put(request, *bytes);
    track(reply);
    const qint64 base = m_offset;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, base](qint64 sent, qint64) {
        if (m_total > 0)
            setProgress(std::max(m_curProgress, std::min(1.0, double(base + sent) / double(m_total))));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { chunkAnswered(reply); });
}

void TRUploadGoogleDrive::askStatus()
{
    QNetworkRequest request = TRCloudHTTP::request(m_environment, m_session);
    request.setRawHeader("Content-Range", QStringLiteral("bytes */%1").arg(m_total).toLatin1());
    QNetworkReply* reply = m_environment.network->put(request, QByteArray());
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { chunkAnswered(reply); });
}

void TRUploadGoogleDrive::chunkAnswered(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    if (status == 200 || status == 201) {
        const auto file = TRCloudHTTP::object(body);
        if (!file) {
            failUpload(QStringLiteral("Drive's answer could not be read"));
            return;
        }
        uploaded(*file);
        return;
    }
    if (status == 308) {
        // "Range: bytes=0-N": Drive holds the first N + 1 bytes; none: it holds nothing.
        const QByteArray range = reply->rawHeader("Range");
        const qint64 held = range.startsWith("bytes=0-") ? range.mid(8).toLongLong() + 1 : 0;
        if (held > m_offset)
            m_retries = 0;
        m_offset = std::clamp<qint64>(held, 0, m_total);
        sendChunk();
        return;
    }
    if (status == 0 || status >= 500) {
        // The connection went, or Drive stumbled: ask what arrived, then go on from there.
        retryLater(TRCloudHTTP::failureText(reply, body));
        return;
    }
    failUpload(TRCloudHTTP::failureText(reply, body));
}

void TRUploadGoogleDrive::retryLater(const QString& reason)
{
    if (++m_retries > maximumRetries) {
        failUpload(reason);
        return;
    }
    m_environment.log->addActivity(QStringLiteral("Google Drive upload interrupted (%1); resuming").arg(reason),
                                   TR_LOG_ORIGIN);
    dropReply();
    QTimer::singleShot(250 * m_retries, this, [this] {
        if (isActive())
            askStatus();
    });
}

void TRUploadGoogleDrive::uploaded(const QJsonObject& file)
{
    dropReply();
    const QString id = file.value(QStringLiteral("id")).toString();
    const QString webViewLink = file.value(QStringLiteral("webViewLink")).toString();
    const int action = m_environment.settings->afterUploadCopyLink();
    const QString link = action == 2
                             ? directLink(m_environment.endpoints->url(TREndpoints::googleDocs), id).toString()
                             : webViewLink;
    if (id.isEmpty() || link.isEmpty()) {
        failUpload(QStringLiteral("Drive's answer had no file or link"));
        return;
    }
    setWaitingAction(QStringLiteral("Waiting"));
    setProgress(1.0);
    m_environment.log->addActivity(QStringLiteral("Google Drive upload finished"), TR_LOG_ORIGIN);
    const bool makeItPublic = m_environment.settings->googleDriveLinksArePublic() || action == 2;
    deliverLink(link, QStringLiteral("Google Drive"));
    if (makeItPublic)
        makePublic(id);
    else
        stop();
}

void TRUploadGoogleDrive::makePublic(const QString& fileId)
{
    const QUrl url = m_environment.endpoints->url(
        TREndpoints::googleDrive, QStringLiteral("/files/%1/permissions").arg(QString::fromUtf8(QUrl::toPercentEncoding(fileId))));
    QNetworkRequest request = TRCloudHTTP::request(m_environment, url, "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject permission{{QStringLiteral("type"), QStringLiteral("anyone")},
                                 {QStringLiteral("role"), QStringLiteral("reader")},
                                 {QStringLiteral("allowFileDiscovery"), true}};
    QNetworkReply* reply
        = m_environment.network->post(request, QJsonDocument(permission).toJson(QJsonDocument::Compact));
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray body = reply->readAll();
        if (TRCloudHTTP::status(reply) == 200) {
            m_environment.log->addActivity(QStringLiteral("Google drive file state : public"), TR_LOG_ORIGIN);
        } else {
            // The link is out, but it opens only for the owner: the user must know.
            const QString reason = TRCloudHTTP::failureText(reply, body);
            m_environment.log->addError(QStringLiteral("Google Drive permission"),
                                        QStringLiteral("The file could not be made public: %1").arg(reason),
                                        std::nullopt, TR_LOG_ORIGIN);
            if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
                notices->showTextMessage(
                    TRStrings::getSystemLanguage() == 1
                        ? QStringLiteral("Файл загружен в Google Drive, но не стал общедоступным: ссылка откроется "
                                         "только у вас.\n%1")
                              .arg(reason)
                        : QStringLiteral("The file is on Google Drive but could not be made public: the link opens "
                                         "only for you.\n%1")
                              .arg(reason));
        }
        stop();
    });
}

void TRUploadGoogleDrive::failUpload(const QString& reason)
{
    fail(trDriveUploadLog, reason);
}
