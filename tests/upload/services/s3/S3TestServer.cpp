#include "S3TestServer.h"

#include "foundation/TREndpoints.h"
#include "support/EventWaits.h"
#include "upload/SecretWatch.h"
#include "upload/UploadTestKit.h"
#include "upload/services/TestServers.h"
#include "upload/services/s3/S3SignatureTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace tavrilen::test {

std::unique_ptr<S3TestServer> S3TestServer::make(UploadTestKit& kit, QString* why)
{
    const auto server = TestServers::server(QStringLiteral("s3"), why);
    if (!server)
        return nullptr;
    return std::unique_ptr<S3TestServer>(new S3TestServer(kit, *server));
}

S3TestServer::S3TestServer(UploadTestKit& kit, const QJsonObject& server)
    : m_kit(kit)
    , m_server(server)
{
    SecretWatch::addSecret(secretKey());
    m_proxy = std::make_unique<FaultProxy>(QMap<quint16, quint16>{{443, quint16(server.value("sslPort").toInt())},
                                                                  {80, quint16(server.value("port").toInt())}});
    const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), m_proxy->port());
    kit.network.setProxy(socks);
    m_network.setProxy(socks);
    const QString folder = kit.home + QStringLiteral("/s3-endpoints");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/endpoints.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"),
                                          QJsonObject{{TREndpoints::amazonS3, QStringLiteral("https://s3.localhost")}}},
                                         {QStringLiteral("trust"), TestServers::caFile()}})
                   .toJson());
    file.close();
    kit.endpoints.applyOverrideFile(file.fileName());
    kit.endpoints.installTrust();
}

S3TestServer::~S3TestServer()
{
    m_kit.network.setProxy(QNetworkProxy::NoProxy);
}

void S3TestServer::configure(const QString& bucket, bool useSSL, bool signatureV4)
{
    auto account = m_kit.settings->accounts()->s3();
    account->setAccessKey(accessKey());
    account->setSecretKey(secretKey());
    account->setBucket(bucket);
    account->setUseSSL(useSSL);
    account->setSignatureVersion(signatureV4 ? TRS3Account::SignatureV4 : TRS3Account::SignatureV2);
    account->setBucketRegion(QStringLiteral("us-east-1"));
    account->setIsNull(false);
}

QString S3TestServer::makeBucket(const QString& prefix)
{
    const QString bucket = QStringLiteral("%1-%2").arg(prefix).arg(QRandomGenerator::global()->generate() % 100000000,
                                                                   8, 10, QChar('0'));
    return createBucket(bucket) ? bucket : QString();
}

bool S3TestServer::createBucket(const QString& bucket)
{
    const int status = request("PUT", QLatin1Char('/') + bucket, nullptr);
    return status == 200;
}

int S3TestServer::request(const QByteArray& method, const QString& resource, QByteArray* body)
{
    const QString date = S3SignatureTools::dateTime(QDateTime::currentDateTimeUtc());
    const S3SignatureTools::Headers headers{{QStringLiteral("x-amz-date"), date}};
    QNetworkRequest request(QUrl(QStringLiteral("http://s3.localhost") + resource));
    request.setRawHeader("x-amz-date", date.toUtf8());
    const auto authorization = S3SignatureTools::authV2HeaderWithAccessKey(
        accessKey(), secretKey(), QString::fromLatin1(method), {}, headers, resource.section(QLatin1Char('?'), 0, 0));
    if (!authorization)
        return 0;
    request.setRawHeader("Authorization", authorization->toUtf8());
    QNetworkReply* reply = m_network.sendCustomRequest(request, method);
    waitUntil([reply] { return reply->isFinished(); }, 15000);
    if (body)
        *body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

std::optional<QByteArray> S3TestServer::object(const QString& bucket, const QString& key)
{
    QByteArray body;
    if (request("GET", QLatin1Char('/') + bucket + QLatin1Char('/') + key, &body) != 200)
        return std::nullopt;
    return body;
}

int S3TestServer::anonymousGet(const QUrl& url, QByteArray* body)
{
    QNetworkReply* reply = m_network.get(QNetworkRequest(url));
    waitUntil([reply] { return reply->isFinished(); }, 15000);
    if (body)
        *body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

QStringList S3TestServer::keys(const QString& bucket)
{
    QByteArray body;
    request("GET", QLatin1Char('/') + bucket, &body);
    QXmlStreamReader reader(body);
    QList<QPair<QString, QString>> found; // modified, key
    QString key;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Key"))
            key = reader.readElementText();
        else if (reader.isStartElement() && reader.name() == QLatin1String("LastModified"))
            found.append({reader.readElementText(), key});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList keys;
    for (const auto& entry : found)
        keys << entry.second;
    return keys;
}

} // namespace tavrilen::test
