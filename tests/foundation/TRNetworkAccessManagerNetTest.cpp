// The endpoints file's authority is trusted from the first request of the program's network
// access manager on, not before (reading it loads TLS).
#include "foundation/TRDeferredTrust.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRNetworkAccessManager.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QNetworkReply>
#include <QSslConfiguration>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// The reply's error once it has finished.
QNetworkReply::NetworkError errorOf(QNetworkReply* reply)
{
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 20000));
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    return error;
}

TEST(NetworkAccessManager, TrustsTheDeferredAuthorityFromItsFirstRequestOn)
{
    const QString home = useFreshHome();
    HttpsFake server;
    ASSERT_TRUE(server.isRunning());
    server.on("GET", "/page", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{}"); });
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(TestCertificates::shared().caPem);
    ASSERT_EQ(authority.size(), 1);
    ASSERT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(authority.first()))
        << "something in this test program trusted the test authority before";

    TREndpoints endpoints;
    ASSERT_TRUE(endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", {})));
    TRDeferredTrust::defer(endpoints.extraTrustPem());
    // Deferred: not trusted yet, and a manager of Qt's own does not install it.
    EXPECT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(authority.first()));
    QNetworkAccessManager plain;
    EXPECT_EQ(errorOf(plain.get(QNetworkRequest(server.url("/page")))), QNetworkReply::SslHandshakeFailedError);

    TRNetworkAccessManager network;
    EXPECT_EQ(errorOf(network.get(QNetworkRequest(server.url("/page")))), QNetworkReply::NoError);
    EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().contains(authority.first()));
    // Once is enough: the managers made from then on trust it too, and so does the next request.
    QNetworkAccessManager later;
    EXPECT_EQ(errorOf(later.get(QNetworkRequest(server.url("/page")))), QNetworkReply::NoError);
    EXPECT_EQ(errorOf(network.get(QNetworkRequest(server.url("/page")))), QNetworkReply::NoError);
    EXPECT_EQ(server.requestCount(), 3);
}

} // namespace
