#include "upload/services/yandexdisk/TRYandexDiskLister.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TRYandexDiskLister::TRYandexDiskLister(const TRUploadEnvironment& environment, const QString& token, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_token(token)
{
}

TRYandexDiskLister::~TRYandexDiskLister()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString TRYandexDiskLister::itemPath(const QJsonObject& resource)
{
    QString path = resource.value(QStringLiteral("path")).toString();
    if (path.startsWith(QLatin1String("disk:")))
        path.remove(0, 5);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QStringList TRYandexDiskLister::folderNames(const QJsonObject& resource)
{
    QStringList names;
    const QJsonArray items
        = resource.value(QStringLiteral("_embedded")).toObject().value(QStringLiteral("items")).toArray();
    for (const QJsonValue& item : items)
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("dir"))
            names << item.toObject().value(QStringLiteral("name")).toString();
    return names;
}

void TRYandexDiskLister::list(const QString& path, Reply reply)
{
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::yandexDisk, QStringLiteral("/resources")),
        {{QStringLiteral("limit"), QString::number(limit)},
         {QStringLiteral("path"), path.isEmpty() ? QStringLiteral("/") : path}});
    QNetworkReply* networkReply
        = m_environment.network->get(TRCloudHTTP::request(m_environment, url, "OAuth " + m_token.toUtf8()));
    m_reply = networkReply;
    connect(networkReply, &QNetworkReply::finished, this, [this, networkReply, reply] {
        networkReply->deleteLater();
        m_reply = nullptr;
        const QByteArray body = networkReply->readAll();
        const int status = TRCloudHTTP::status(networkReply);
        const auto json = TRCloudHTTP::object(body);
        if (status == 200 && json && json->contains(QStringLiteral("path"))) {
            reply(Outcome::Resource, *json, QString());
            return;
        }
        const QString error = TRCloudHTTP::failureText(networkReply, body);
        m_environment.log->addError(QStringLiteral("Yandex Rest API"), error, std::nullopt, TR_LOG_ORIGIN);
        const QString code = json ? json->value(QStringLiteral("error")).toString() : QString();
        if (status == 404 || code == QLatin1String("DiskNotFoundError"))
            reply(Outcome::NotFound, {}, error);
        else if (status == 401 || code == QLatin1String("UnauthorizedError"))
            reply(Outcome::TokenRefused, {}, error);
        else
            reply(Outcome::Failed, {}, error);
    });
}
