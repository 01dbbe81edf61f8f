// The loopback listener that a browser comes back to at the end of a sign-in.
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRLoopbackRedirectListener.h"
#include "upload/TROAuthCatchRule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct Answer {
    int status = 0;
    QByteArray body;
    bool failed = false;
};

Answer get(QNetworkAccessManager& network, const QUrl& address)
{
    QNetworkReply* reply = network.get(QNetworkRequest(address));
    Answer answer;
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10000));
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.failed = reply->error() != QNetworkReply::NoError && answer.status == 0;
    reply->deleteLater();
    return answer;
}

// Sends raw bytes and answers the reply's first line.
QByteArray rawExchange(quint16 port, const QByteArray& bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(bytes);
    QByteArray reply;
    waitUntil(
        [&] {
            reply += socket.readAll();
            return reply.contains("\r\n") || socket.state() != QAbstractSocket::ConnectedState;
        },
        5000);
    return reply.left(reply.indexOf("\r\n"));
}

TEST(LoopbackRedirectListenerNetTest, OnlyTheAcceptedRequestEndsTheWaitAndThenNothingMoreIsHeard)
{
    TRLoopbackRedirectListener listener;
    TROAuthCatchRule rule(QUrl("https://tavrilen.test/oauth/callback"));
    const QUrl redirect = listener.listen(QStringLiteral("/auth"),
                                          [&rule](const QUrl& address) { return rule.catchURL(address).has_value(); });
    ASSERT_TRUE(redirect.isValid());
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), "/auth");
    rule.setUrlToCatch(redirect);
    listener.setDonePage("<html>back to Tavrilen</html>");
    QList<QUrl> redirected;
    QObject::connect(&listener, &TRLoopbackRedirectListener::redirected,
                     [&redirected](const QUrl& address) { redirected << address; });

    QNetworkAccessManager network;
    QUrl icon = redirect;
    icon.setPath("/favicon.ico");
    EXPECT_EQ(get(network, icon).status, 404);
    QUrl bare = redirect; // the right page, but nothing to hand back
    EXPECT_EQ(get(network, bare).status, 404);
    EXPECT_TRUE(listener.isListening());
    EXPECT_EQ(redirected.count(), 0);

    QUrl back = redirect;
    back.setQuery("code=a%2Bb%2F%3D&state=s%26t");
    const Answer done = get(network, back);
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(done.body, "<html>back to Tavrilen</html>");
    ASSERT_EQ(redirected.count(), 1);
    const QUrl caught = redirected.at(0);
    EXPECT_EQ(rule.catchURL(caught), TROAuthCatchRule::Params({{"code", "a+b/="}, {"state", "s&t"}}));
    EXPECT_FALSE(listener.isListening());
    // The port is closed: a second redirect finds no one.
    EXPECT_TRUE(get(network, back).failed);
    EXPECT_EQ(redirected.count(), 1);
}

TEST(LoopbackRedirectListenerNetTest, WhatIsNotAPlainGetIsTurnedAway)
{
    TRLoopbackRedirectListener listener;
    const QUrl redirect = listener.listen(QStringLiteral("auth"), [](const QUrl&) { return true; });
    ASSERT_TRUE(redirect.isValid());
    EXPECT_EQ(redirect.path(), "/auth");
    const quint16 port = quint16(redirect.port());
    EXPECT_EQ(rawExchange(port, "POST /auth?code=1 HTTP/1.1\r\nHost: x\r\n\r\n"), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(rawExchange(port, "hello there\r\n\r\n"), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(rawExchange(port, "GET http://evil.test/auth?code=1 HTTP/1.1\r\n\r\n"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(rawExchange(port, "GET /auth?" + QByteArray(20000, 'a')), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_TRUE(listener.isListening());
}

TEST(LoopbackRedirectListenerNetTest, ItListensOnTheLoopbackAddressOnly)
{
    TRLoopbackRedirectListener listener;
    const QUrl redirect = listener.listen(QStringLiteral("/auth"), [](const QUrl&) { return true; });
    ASSERT_TRUE(redirect.isValid());
    // Any other local address of the machine is not heard.
    for (const QHostAddress& address : {QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress("127.0.0.2")}) {
        QTcpSocket socket;
        socket.connectToHost(address, quint16(redirect.port()));
        EXPECT_FALSE(socket.waitForConnected(2000)) << address.toString().toStdString();
    }
    listener.close();
    EXPECT_FALSE(listener.isListening());
}

} // namespace
