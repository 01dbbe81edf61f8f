#pragma once

#include "upload/services/FaultProxy.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tavrilen::test {

class UploadTestKit;

// radosgw as the kit's Amazon S3: the endpoint becomes https://s3.localhost (virtual hosts
// below it), reached through a SOCKS relay that sends every host to 127.0.0.1 and the ports
// 443 and 80 to radosgw's HTTPS and HTTP ports. Makes buckets and reads objects back with its
// own signed requests (signature version 2), and anonymously.
class S3TestServer {
public:
    // None when radosgw is not running (the reason in *why).
    static std::unique_ptr<S3TestServer> make(UploadTestKit& kit, QString* why);
    ~S3TestServer();

    // Puts the keys of the server's user into the account, with a fresh bucket of that name.
    void configure(const QString& bucket, bool useSSL, bool signatureV4);
    // A bucket of a fresh name (the prefix and something unique); true when made.
    QString makeBucket(const QString& prefix);
    bool createBucket(const QString& bucket);
    // The object's bytes, read by the owner; none when it cannot be read.
    std::optional<QByteArray> object(const QString& bucket, const QString& key);
    // The status of an anonymous GET of the URL.
    int anonymousGet(const QUrl& url, QByteArray* body = nullptr);
    // Object keys of the bucket, oldest first.
    QStringList keys(const QString& bucket);

    QString accessKey() const { return m_server.value("accessKey").toString(); }
    QString secretKey() const { return m_server.value("secretKey").toString(); }
    FaultProxy& proxy() { return *m_proxy; }

private:
    S3TestServer(UploadTestKit& kit, const QJsonObject& server);
    // A signed (version 2) request of the owner, path style over HTTP.
    int request(const QByteArray& method, const QString& resource, QByteArray* body);

    UploadTestKit& m_kit;
    QJsonObject m_server;
    std::unique_ptr<FaultProxy> m_proxy;
    QNetworkAccessManager m_network;
};

} // namespace tavrilen::test
