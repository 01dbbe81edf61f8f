#include "upload/services/yandexdisk/TRUploadYandexDisk.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/yandexdisk/TRYandexDiskLister.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString trYandexUploadLog = QStringLiteral("Yandex Disk Upload");
} // namespace

TRUploadYandexDisk::TRUploadYandexDisk(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                       TRURLHandler* links)
    : TRCloudUploadHandler(std::move(object), environment, links)
{
}

TRUploadYandexDisk::~TRUploadYandexDisk() = default;

QString TRUploadYandexDisk::diskPath(const QString& folder, const QString& name)
{
    QString base = folder.isEmpty() ? QStringLiteral("/") : folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

void TRUploadYandexDisk::start()
{
    TRCloudUploadHandler::start();
    const auto account = m_environment.settings->accounts()->yandexDisk();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->accessToken();
    if (!token || token->isEmpty()) {
        failWithReason(TRStrings::getSystemLanguage() == 1
                           ? QStringLiteral("Вход в Яндекс.Диск не выполнен. Войдите в настройках.")
                           : QStringLiteral("Not signed in to Yandex Disk. Please sign in in Preferences."));
        return;
    }
    m_token = *token;
    m_path = diskPath(account->path().value_or(QStringLiteral("/")), TRString::filenameSanitize(uploadObj()->filename()));
    requestURL();
}

QString TRUploadYandexDisk::replyFailure(QNetworkReply* reply, const QByteArray& body) const
{
    const auto json = TRCloudHTTP::object(body);
    if (TRCloudHTTP::status(reply) == 401
        || (json && json->value(QStringLiteral("error")).toString() == QLatin1String("UnauthorizedError")))
        return TRStrings::getSystemLanguage() == 1
                   ? QStringLiteral("Яндекс.Диск не принял вход. Войдите снова в настройках.")
                   : QStringLiteral("Yandex Disk refused the sign-in. Please sign in again in Preferences.");
    return TRCloudHTTP::failureText(reply, body);
}

void TRUploadYandexDisk::requestURL()
{
    setProgress(0.0);
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::yandexDisk, QStringLiteral("/resources/upload")),
        {{QStringLiteral("overwrite"), QStringLiteral("true")}, {QStringLiteral("path"), m_path}});
    QNetworkReply* reply
        = m_environment.network->get(TRCloudHTTP::request(m_environment, url, "OAuth " + m_token.toUtf8()));
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray body = reply->readAll();
        const auto json = TRCloudHTTP::object(body);
        const QUrl address(json ? json->value(QStringLiteral("href")).toString() : QString());
        if (TRCloudHTTP::status(reply) == 200 && address.isValid() && !address.isEmpty()) {
            putObject(address);
            return;
        }
        failWithReason(QStringLiteral("Can't get URL for uploading: %1").arg(replyFailure(reply, body)));
    });
}

void TRUploadYandexDisk::putObject(const QUrl& address)
{
    const qint64 size = bodySize();
    // Streamed from the file: an item larger than memory goes as well.
    QIODevice* body = bodyDevice();
    if (!body) {
        failWithReason(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    // The upload address carries its own authorisation: the token does not go there.
    QNetworkRequest request = TRCloudHTTP::request(m_environment, address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, uploadObj()->mime().toUtf8());
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    QNetworkReply* reply = m_environment.network->put(request, body);
    track(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, size](qint64 sent, qint64) {
        if (size > 0)
            setProgress(std::max(m_curProgress, std::min(1.0, double(sent) / double(size))));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = TRCloudHTTP::status(reply);
        if (status == 201) {
            publish();
            return;
        }
        if (status == 0) {
            failWithReason(TRCloudHTTP::failureText(reply, QByteArray()));
            return;
        }
        failWithReason(QStringLiteral("Status code %1").arg(status));
    });
}

void TRUploadYandexDisk::publish()
{
    setWaitingAction(QStringLiteral("Publishing"));
    setProgress(1.0);
    const QUrl url
        = TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::yandexDisk, QStringLiteral("/resources/publish")),
                                 {{QStringLiteral("path"), m_path}});
    QNetworkReply* reply = m_environment.network->put(
        TRCloudHTTP::request(m_environment, url, "OAuth " + m_token.toUtf8()), QByteArray());
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray body = reply->readAll();
        const auto json = TRCloudHTTP::object(body);
        if (TRCloudHTTP::status(reply) == 200 && json && !json->value(QStringLiteral("href")).toString().isEmpty()) {
            getPublicLink();
            return;
        }
        failWithReason(QStringLiteral("Can't publish uploaded file: %1").arg(replyFailure(reply, body)));
    });
}

void TRUploadYandexDisk::getPublicLink()
{
    dropReply();
    setWaitingAction(QStringLiteral("Waiting"));
    reportProgressChanged();
    m_lister = std::make_unique<TRYandexDiskLister>(m_environment, m_token);
    m_lister->list(m_path, [this](TRYandexDiskLister::Outcome outcome, const QJsonObject& resource,
                                  const QString& error) {
        const QString link = resource.value(QStringLiteral("public_url")).toString();
        if (outcome != TRYandexDiskLister::Outcome::Resource || link.isEmpty()) {
            failWithReason(
                QStringLiteral("Can't publish uploaded file: %1").arg(error.isEmpty() ? QStringLiteral("no public link") : error));
            return;
        }
        m_environment.log->addActivity(QStringLiteral("Yandex Disk upload finished"), TR_LOG_ORIGIN);
        deliverLink(link, QStringLiteral("Yandex.disk"), false);
        stop();
    });
}

void TRUploadYandexDisk::stop()
{
    if (m_lister)
        m_lister.release()->deleteLater();
    TRCloudUploadHandler::stop();
}

void TRUploadYandexDisk::failWithReason(const QString& reason)
{
    if (m_lister)
        m_lister.release()->deleteLater();
    fail(trYandexUploadLog, reason);
}

void TRUploadYandexDisk::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadYandexDisk>(u"yandexdisk");
}
