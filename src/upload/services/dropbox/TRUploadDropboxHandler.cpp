#include "upload/services/dropbox/TRUploadDropboxHandler.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxPaths.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTimer>

namespace {
const QString trDropboxUploadLog = QStringLiteral("Dropbox");
} // namespace

TRUploadDropboxHandler::TRUploadDropboxHandler(std::shared_ptr<TRUploadObject> object,
                                               const TRUploadEnvironment& environment, TRURLHandler* links,
                                               TRDropboxClient& client)
    : TRCloudUploadHandler(std::move(object), environment, links)
    , m_client(client)
{
}

TRUploadDropboxHandler::~TRUploadDropboxHandler() = default;

void TRUploadDropboxHandler::start()
{
    TRCloudUploadHandler::start();
    const auto object = uploadObj();
    object->setService(5);
    m_total = bodySize();
    if (m_total >= sizeBound) {
        // The bound and the words agree: an upload session takes no more.
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(TRStrings::getSystemLanguage() == 1
                                         ? QStringLiteral("Загрузка файлов размером больше чем 350 ГБ еще не доступна.")
                                         : QStringLiteral("Uploading of files larger than 350 GB not allowed yet"));
        m_environment.log->addActivity(QStringLiteral("Dropbox: the file is too large (%1 bytes)").arg(m_total),
                                       TR_LOG_ORIGIN);
        TRCloudUploadHandler::stop();
        return;
    }
    const auto account = m_environment.settings->accounts()->dropbox();
    const QString folder = TRDropboxPaths::uploadFolder(account->dir());
    m_path = TRDropboxPaths::uploadPath(folder, TRDropboxPaths::cleanName(object->title()));
    m_offset = 0;
    m_session.clear();
    m_retries = 0;
    m_renewed = false;
    setProgress(0.0);
    withToken([this] {
        if (m_total <= partSize)
            uploadWhole();
        else
            startSession();
    });
}

void TRUploadDropboxHandler::withToken(std::function<void()> next, const QString& refused)
{
    QPointer<TRUploadDropboxHandler> self(this);
    m_client.accessToken(
        [self, next = std::move(next)](const QString& token, const QString& error, bool) {
            if (!self || !self->isActive())
                return;
            if (token.isEmpty()) {
                self->failUpload(error);
                return;
            }
            self->m_token = token;
            next();
        },
        refused);
}

void TRUploadDropboxHandler::call(std::function<QNetworkReply*()> make, Answered answered)
{
    QNetworkReply* reply = make();
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, make, answered] {
        const QByteArray body = reply->readAll();
        if (TRCloudHTTP::status(reply) == 401 && !m_renewed) {
            // An access token lives for hours: one that ran out is renewed once.
            m_renewed = true;
            dropReply();
            withToken([this, make, answered] { call(make, answered); }, m_token);
            return;
        }
        answered(reply, body);
    });
}

QJsonObject TRUploadDropboxHandler::commitInfo() const
{
    return QJsonObject{{QStringLiteral("path"), m_path},
                       {QStringLiteral("mode"), QStringLiteral("add")},
                       {QStringLiteral("autorename"), true},
                       {QStringLiteral("mute"), false}};
}

void TRUploadDropboxHandler::trackPartProgress(QNetworkReply* reply, qint64 base)
{
    connect(reply, &QNetworkReply::uploadProgress, this, [this, base](qint64 sent, qint64) {
        if (m_total > 0)
            setProgress(std::max(m_curProgress, std::min(1.0, double(base + sent) / double(m_total))));
    });
}

void TRUploadDropboxHandler::uploadWhole()
{
    const auto bytes = bodyPart(0, m_total);
    if (!bytes) {
        failUpload(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    call(
        [this, bytes = *bytes] {
            QNetworkReply* reply = m_client.content(QStringLiteral("files/upload"), commitInfo(), m_token, bytes);
            trackPartProgress(reply, 0);
            return reply;
        },
        [this](QNetworkReply* reply, const QByteArray& body) {
            if (TRCloudHTTP::status(reply) == 200) {
                uploaded(body);
                return;
            }
            // Not sent again: with "autorename" a second try could leave two copies.
            failUpload(TRDropboxClient::failureText(reply, body));
        });
}

void TRUploadDropboxHandler::startSession()
{
    const qint64 length = std::min(partSize, m_total);
    const auto bytes = bodyPart(0, length);
    if (!bytes) {
        failUpload(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    m_offset = 0;
    call(
        [this, bytes = *bytes] {
            QNetworkReply* reply = m_client.content(QStringLiteral("files/upload_session/start"),
                                                    QJsonObject{{QStringLiteral("close"), false}}, m_token, bytes);
            trackPartProgress(reply, 0);
            return reply;
        },
        [this, length](QNetworkReply* reply, const QByteArray& body) {
            const int status = TRCloudHTTP::status(reply);
            const auto json = TRCloudHTTP::object(body);
            const QString session = json ? json->value(QStringLiteral("session_id")).toString() : QString();
            if (status == 200 && !session.isEmpty()) {
                m_session = session;
                m_offset = length;
                m_retries = 0;
                sendPart();
                return;
            }
            if (status == 0 || status >= 500 || status == 429) {
                // No session to go on with: a new one is started.
                retryLater(TRDropboxClient::failureText(reply, body), [this] { startSession(); });
                return;
            }
            failUpload(TRDropboxClient::failureText(reply, body));
        });
}

void TRUploadDropboxHandler::sendPart()
{
    if (m_offset >= m_total) {
        finishSession();
        return;
    }
    const qint64 length = std::min(partSize, m_total - m_offset);
    const auto bytes = bodyPart(m_offset, length);
    if (!bytes) {
        failUpload(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    const qint64 base = m_offset;
    call(
        [this, bytes = *bytes, base] {
            const QJsonObject argument{
                {QStringLiteral("cursor"),
                 QJsonObject{{QStringLiteral("session_id"), m_session}, {QStringLiteral("offset"), double(base)}}},
                {QStringLiteral("close"), false}};
            QNetworkReply* reply
                = m_client.content(QStringLiteral("files/upload_session/append_v2"), argument, m_token, bytes);
            trackPartProgress(reply, base);
            return reply;
        },
        [this, length](QNetworkReply* reply, const QByteArray& body) { partAnswered(reply, body, length); });
}

void TRUploadDropboxHandler::partAnswered(QNetworkReply* reply, const QByteArray& body, qint64 length)
{
    const int status = TRCloudHTTP::status(reply);
    if (status == 200) {
        m_offset += length;
        m_retries = 0;
        sendPart();
        return;
    }
    if (status == 409 && TRDropboxClient::errorTag(body) == QLatin1String("incorrect_offset")) {
        // Dropbox holds another amount than this side thinks (a part arrived whose answer was
        // lost): go on from there.
        const auto json = TRCloudHTTP::object(body);
        const qint64 held
            = qint64(json->value(QStringLiteral("error")).toObject().value(QStringLiteral("correct_offset")).toDouble());
        if (held < 0 || held > m_total) {
            failUpload(QStringLiteral("Dropbox holds %1 bytes of %2").arg(held).arg(m_total));
            return;
        }
        if (held > m_offset)
            m_retries = 0;
        else if (++m_retries > maximumRetries) {
            failUpload(TRDropboxClient::failureText(reply, body));
            return;
        }
        m_offset = held;
        sendPart();
        return;
    }
    if (status == 0 || status >= 500 || status == 429) {
        retryLater(TRDropboxClient::failureText(reply, body), [this] { sendPart(); });
        return;
    }
    failUpload(TRDropboxClient::failureText(reply, body));
}

void TRUploadDropboxHandler::retryLater(const QString& reason, std::function<void()> again)
{
    if (++m_retries > maximumRetries) {
        failUpload(reason);
        return;
    }
    m_environment.log->addActivity(QStringLiteral("Dropbox upload interrupted (%1); resuming").arg(reason),
                                   TR_LOG_ORIGIN);
    dropReply();
    QTimer::singleShot(250 * m_retries, this, [this, again = std::move(again)] {
        if (isActive())
            again();
    });
}

void TRUploadDropboxHandler::finishSession()
{
    call(
        [this] {
            const QJsonObject argument{
                {QStringLiteral("cursor"),
                 QJsonObject{{QStringLiteral("session_id"), m_session}, {QStringLiteral("offset"), double(m_total)}}},
                {QStringLiteral("commit"), commitInfo()}};
            return m_client.content(QStringLiteral("files/upload_session/finish"), argument, m_token, QByteArray());
        },
        [this](QNetworkReply* reply, const QByteArray& body) {
            const int status = TRCloudHTTP::status(reply);
            if (status == 200) {
                uploaded(body);
                return;
            }
            if (status == 0 || status >= 500 || status == 429) {
                retryLater(TRDropboxClient::failureText(reply, body), [this] { finishSession(); });
                return;
            }
            failUpload(TRDropboxClient::failureText(reply, body));
        });
}

void TRUploadDropboxHandler::uploaded(const QByteArray& body)
{
    dropReply();
    const auto metadata = TRCloudHTTP::object(body);
    m_pathLower = metadata ? metadata->value(QStringLiteral("path_lower")).toString() : QString();
    if (m_pathLower.isEmpty()) {
        failUpload(QStringLiteral("Dropbox's answer had no file path"));
        return;
    }
    setWaitingAction(QStringLiteral("Waiting"));
    setProgress(1.0);
    m_environment.log->addActivity(QStringLiteral("Dropbox upload finished"), TR_LOG_ORIGIN);
    if (m_environment.settings->dropboxLinksArePublic() || m_environment.settings->afterUploadCopyLink() == 2)
        share();
    else
        linkStep(TRDropboxPaths::previewLink(m_environment.endpoints->url(TREndpoints::dropboxWeb), m_pathLower));
}

void TRUploadDropboxHandler::share()
{
    m_renewed = false;
    call(
        [this] {
            return m_client.rpc(QStringLiteral("sharing/create_shared_link_with_settings"),
                                QJsonObject{{QStringLiteral("path"), m_pathLower},
                                            {QStringLiteral("settings"),
                                             QJsonObject{{QStringLiteral("audience"), QStringLiteral("public")}}}},
                                m_token);
        },
        [this](QNetworkReply* reply, const QByteArray& body) {
            const int status = TRCloudHTTP::status(reply);
            const auto json = TRCloudHTTP::object(body);
            const QString url = json ? json->value(QStringLiteral("url")).toString() : QString();
            if (status == 200 && !url.isEmpty()) {
                linkStep(QUrl(url, QUrl::TolerantMode));
                return;
            }
            if (status == 409 && TRDropboxClient::errorTag(body) == QLatin1String("shared_link_already_exists")) {
                m_environment.log->addActivity(QStringLiteral("Same link found"), TR_LOG_ORIGIN);
                // The existing link of this very file; Dropbox may name it in the error.
                const QString existing = json->value(QStringLiteral("error"))
                                             .toObject()
                                             .value(QStringLiteral("shared_link_already_exists"))
                                             .toObject()
                                             .value(QStringLiteral("metadata"))
                                             .toObject()
                                             .value(QStringLiteral("url"))
                                             .toString();
                if (!existing.isEmpty())
                    linkStep(QUrl(existing, QUrl::TolerantMode));
                else
                    fetchExistingLink();
                return;
            }
            sharingFailed(TRDropboxClient::failureText(reply, body));
        });
}

void TRUploadDropboxHandler::fetchExistingLink()
{
    call(
        [this] {
            return m_client.rpc(QStringLiteral("sharing/list_shared_links"),
                                QJsonObject{{QStringLiteral("path"), m_pathLower}, {QStringLiteral("direct_only"), true}},
                                m_token);
        },
        [this](QNetworkReply* reply, const QByteArray& body) {
            const auto json = TRCloudHTTP::object(body);
            const QJsonArray links = json ? json->value(QStringLiteral("links")).toArray() : QJsonArray();
            const QString url = links.isEmpty() ? QString() : links.first().toObject().value(QStringLiteral("url")).toString();
            if (TRCloudHTTP::status(reply) == 200 && !url.isEmpty()) {
                linkStep(QUrl(url, QUrl::TolerantMode));
                return;
            }
            sharingFailed(TRDropboxClient::failureText(reply, body));
        });
}

void TRUploadDropboxHandler::sharingFailed(const QString& reason)
{
    // The file is in Dropbox: the user gets its page (which opens for them) and is told why
    // there is no shared link.
    m_environment.log->addError(QStringLiteral("Dropbox shared link"),
                                QStringLiteral("The shared link could not be made: %1").arg(reason), std::nullopt,
                                TR_LOG_ORIGIN);
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(
            TRStrings::getSystemLanguage() == 1
                ? QStringLiteral("Файл загружен в Dropbox, но общую ссылку получить не удалось: ссылка откроется "
                                 "только у вас.\n%1")
                      .arg(reason)
                : QStringLiteral("The file is on Dropbox but no shared link could be made: the link opens only for "
                                 "you.\n%1")
                      .arg(reason));
    linkStep(TRDropboxPaths::previewLink(m_environment.endpoints->url(TREndpoints::dropboxWeb), m_pathLower));
}

void TRUploadDropboxHandler::linkStep(const QUrl& shown)
{
    dropReply();
    QUrl link = shown;
    const QUrl web = m_environment.endpoints->url(TREndpoints::dropboxWeb);
    const bool isPreview = link.path().contains(QStringLiteral("/preview/"));
    if (m_environment.settings->afterUploadCopyLink() == 2 && !isPreview)
        link = TRDropboxPaths::directLink(link, web, m_environment.endpoints->url(TREndpoints::dropboxDownload));
    if (!link.isValid() || link.isEmpty()) {
        failUpload(QStringLiteral("Dropbox answered with a link that is not one"));
        return;
    }
    deliverLink(link.toString(QUrl::FullyEncoded), QStringLiteral("Dropbox"));
    TRCloudUploadHandler::stop();
}

void TRUploadDropboxHandler::failUpload(const QString& reason)
{
    if (!isActive())
        return;
    m_environment.log->addError(QStringLiteral("Dropbox result Path"), m_path, std::nullopt, TR_LOG_ORIGIN);
    fail(trDropboxUploadLog,
         QStringLiteral("%1\n%2").arg(TRStrings::getSystemLanguage() == 1
                                          ? QStringLiteral("Загрузка не удалась. Попробуйте ещё раз")
                                          : QStringLiteral("Upload failed. Please, try again"),
                                      reason));
}
