/*
 * Runs the team icon loader against local servers and checks what its callback receives. The
 * fixture joins one HTTPS fake, one network manager and the loader; a test sets the fake's status
 * and body, starts a load, then turns the event loop until the callback or the reply counter shows
 * the result. Refused addresses are answered inside the load call itself, whereas fetched ones
 * come later through the event loop. The last tests go through an account, which passes its icon
 * address to the loader and may change or vanish before the answer comes.
 */
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRTeamIconLoader.h"
#include "foundation/TREndpoints.h"
#include "support/FakeKeychain.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// The icons' host over HTTPS (trusting the test authority): every request gets one reply.
class IconHttpServer {
public:
    IconHttpServer()
    {
        // The process id in the file name keeps test processes that run at the same time from
        // overwriting each other's endpoints file.
        const QString path = tavrilen::test::HttpsFake::writeEndpointsFile(
            QDir::tempPath() + QStringLiteral("/icon-endpoints-%1").arg(QCoreApplication::applicationPid()), {});
        TREndpoints endpoints;
        endpoints.applyOverrideFile(path);
        endpoints.installTrust();
        // Only these three paths have a handler, so a test that loads another path must add it
        // here. The handler reads status and body when a request comes in, which lets one test
        // change them between loads.
        for (const QString& name : {QStringLiteral("/T1.png"), QStringLiteral("/x.png"), QStringLiteral("/old.png")})
            fake.on(QStringLiteral("GET"), name, [this](const tavrilen::test::HttpsFakeRequest& received) {
                std::lock_guard lock(mutex);
                ++served;
                request = "GET " + received.path.toUtf8();
                tavrilen::test::HttpsFakeReply reply;
                // Only the leading three digits count: "404 Not Found" becomes 404.
                reply.status = status.left(3).toInt();
                reply.body = body;
                reply.contentType = "image/png";
                return reply;
            });
    }
    QString url(const QString& path) const { return fake.url(path).toString(); }
    bool isListening() const { return fake.isRunning(); }

    tavrilen::test::HttpsFake fake;
    std::mutex mutex;
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray request;
    std::atomic<int> served{0};
};

// The same host over plain HTTP, which the loader must never use.
class PlainHttpServer {
public:
    PlainHttpServer()
    {
        // With no port given, the system picks a free one, which url() then reads back; parallel
        // runs do not collide.
        server.listen(QHostAddress::LocalHost);
        // Connections are counted and closed unanswered, because a single one is already enough to
        // fail the test. The loop is there since several may be waiting by the time the slot runs.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->disconnectFromHost();
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    QTcpServer server;
    int connections = 0;
};

// The side length is what tests recognise an icon by, so iconPng(24) must come back as a 24 by 24
// image.
QByteArray iconPng(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Turns the event loop until the condition holds; false when it never does (a hang guard, not
// a measure of speed).
bool iconWaitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer guard(30000);
    while (!condition() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more after the loop, so a condition met during the very last turn still counts as
    // success even though the 30 seconds have run out.
    return condition();
}

// The loader is given the network manager's address, so the manager has to stay declared before
// it: built first, destroyed last. finishedReplies counts completed replies even when nobody
// receives the image, which is the only signal left once an account is gone.
class TeamIconLoaderTest : public ::testing::Test {
protected:
    IconHttpServer http;
    QNetworkAccessManager network;
    TRTeamIconLoader loader{&network};
    int finishedReplies = 0;

    void SetUp() override
    {
        ASSERT_TRUE(http.isListening());
        QObject::connect(&network, &QNetworkAccessManager::finished, [this] { ++finishedReplies; });
    }
};

TEST_F(TeamIconLoaderTest, AnIconArrivesInTheBackground)
{
    http.body = iconPng(24);
    std::optional<QImage> got;
    loader.load(QUrl(http.url(QStringLiteral("/T1.png"))), [&](const QImage& image) { got = image; });
    EXPECT_FALSE(got) << "nothing is loaded while the caller waits";
    ASSERT_TRUE(iconWaitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), QSize(24, 24));
}

TEST_F(TeamIconLoaderTest, WhatIsNoImageGivesANullImage)
{
    struct Case {
        QByteArray status;
        QByteArray body;
    };
    // The first case sends a valid PNG with a 404, so the status alone must lead to the null
    // image; the second has a good status and a body that cannot be decoded.
    for (const Case& c : {Case{"404 Not Found", iconPng(8)}, Case{"200 OK", "<html>not an image</html>"}}) {
        SCOPED_TRACE(c.status.toStdString());
        http.status = c.status;
        http.body = c.body;
        std::optional<QImage> got;
        loader.load(QUrl(http.url(QStringLiteral("/x.png"))), [&](const QImage& image) { got = image; });
        ASSERT_TRUE(iconWaitFor([&] { return got.has_value(); }));
        EXPECT_TRUE(got->isNull());
    }
}

TEST_F(TeamIconLoaderTest, OnlyWebAddressesAreFetched)
{
    std::optional<QImage> got;
    loader.load(QUrl(QStringLiteral("file:///etc/hostname")), [&](const QImage& image) { got = image; });
    // No event loop turn comes before this check: the callback must already have run when load()
    // returns.
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isNull());
    EXPECT_EQ(http.served, 0);
}

TEST_F(TeamIconLoaderTest, AnIconIsNeverFetchedOverPlainHttp)
{
    PlainHttpServer plain;
    ASSERT_TRUE(plain.server.isListening());
    std::optional<QImage> got;
    loader.load(QUrl(plain.url(QStringLiteral("/T1.png"))), [&](const QImage& image) { got = image; });
    ASSERT_TRUE(got) << "an address in the clear is refused at once";
    EXPECT_TRUE(got->isNull());
    // Gives the plain server a chance to notice a connection; without this turn the count would be
    // zero whatever the loader did.
    QCoreApplication::processEvents();
    EXPECT_EQ(plain.connections, 0);
}

TEST_F(TeamIconLoaderTest, AnAccountShowsItsTeamsIcon)
{
    tavrilen::test::FakeKeychain keychain;
    http.body = iconPng(16);
    TRSlackAccount account(QStringLiteral("slack"), &keychain, &loader);
    account.setTeamIconUrl(http.url(QStringLiteral("/T1.png")));
    EXPECT_TRUE(account.teamIcon().isNull());
    ASSERT_TRUE(iconWaitFor([&] { return !account.teamIcon().isNull(); }));
    EXPECT_EQ(account.icon().size(), QSize(16, 16));
    EXPECT_TRUE(http.request.isEmpty() || http.request.startsWith("GET /T1.png"));
}

TEST_F(TeamIconLoaderTest, AnAnswerForAnAccountThatIsGoneIsDropped)
{
    tavrilen::test::FakeKeychain keychain;
    http.body = iconPng(16);
    auto account = std::make_unique<TRSlackAccount>(QStringLiteral("slack"), &keychain, &loader);
    account->setTeamIconUrl(http.url(QStringLiteral("/T1.png")));
    // The event loop has not turned since the request was started, so its answer is bound to
    // arrive after the account is destroyed.
    account.reset();
    ASSERT_TRUE(iconWaitFor([&] { return finishedReplies == 1; }));
    // One more turn lets anything queued by the finished reply run while the test is still
    // watching.
    QCoreApplication::processEvents();
    EXPECT_EQ(http.served, 1);

    // An answer for an address the account no longer shows is dropped too.
    TRSlackAccount other(QStringLiteral("slack"), &keychain, &loader);
    other.setTeamIconUrl(http.url(QStringLiteral("/old.png")));
    other.setTeamIconUrl(QString());
    // The counter carries over from the first account: one reply then, one for /old.png now, hence
    // 2.
    ASSERT_TRUE(iconWaitFor([&] { return finishedReplies == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.teamIcon().isNull());
}

} // namespace
