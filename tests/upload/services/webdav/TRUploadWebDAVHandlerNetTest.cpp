// The WebDAV upload with Basic and Digest authentication against Apache's mod_dav over plain
// HTTP, and against Apache and lighttpd over TLS where they offer HTTP/2: the challenge and its
// answer, a wrong password and a refused PUT are told alike whatever the server speaks.
#include "foundation/StringHelpers.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/SecretWatch.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

struct DavListener : TRUploadConnectionDelegate {
    QStringList heard;
    void uploadSuccessful() override { heard << "successful"; }
    void uploadFailed() override { heard << "failed"; }
    void uploadWrongCredentials() override { heard << "wrongCredentials"; }
    void uploadConnectionRefused() override { heard << "refused"; }
    void uploadConnectionSuccessful() override { heard << "connected"; }
};

QByteArray davBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7919 + i / 251) & 0xFF);
    return data;
}

// Which server, and how it is reached: plain HTTP/1.1, or TLS where the server offers HTTP/2
// as well (its port under the key).
struct DavTransport {
    const char* name;
    const char* server;
    const char* portKey;
    bool tls;
};

void PrintTo(const DavTransport& transport, std::ostream* out)
{
    *out << transport.name;
}

const DavTransport davTransports[] = {
    {"ApachePlainHTTP", "webdav", "port", false},
    {"ApacheTLSWithHTTP2", "webdav", "tlsPort", true},
    {"LighttpdTLSWithHTTP2", "lighttpd", "port", true},
};

// Makes the program trust the test servers' authority, as an endpoints file names one.
void trustTestServers(UploadTestKit& kit)
{
    const QString folder = kit.home + QStringLiteral("/dav-endpoints");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/endpoints.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), QJsonObject{}},
                                         {QStringLiteral("trust"), TestServers::caFile()}})
                   .toJson());
    file.close();
    ASSERT_TRUE(kit.endpoints.applyOverrideFile(file.fileName()));
    kit.endpoints.installTrust();
}

class WebDAVUpload : public ::testing::TestWithParam<DavTransport> {
protected:
    void SetUp() override
    {
        TR_REQUIRE_SERVER(QString::fromLatin1(GetParam().server), found);
        server = found;
        if (GetParam().tls)
            trustTestServers(kit);
        SecretWatch::addSecret(server.value("password").toString());
        folder = std::make_unique<ServerFolder>(server.value("root").toString(), QStringLiteral("www-data"));
        account = kit.settings->accounts()->webDAV();
        useArea(QStringLiteral("basic"));
        account->setUserName(server.value("user").toString());
        account->setPassword(server.value("password").toString());
        account->setDir(folder->name());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void useArea(const QString& area)
    {
        const bool tls = GetParam().tls;
        account->setHost((tls ? QStringLiteral("https://127.0.0.1") : QStringLiteral("http://127.0.0.1"))
                         + server.value(area).toString());
        account->setPort(quint64(server.value(GetParam().portKey).toInt()));
    }
    // Runs the handler to its end through the queue (or alone, in test mode).
    void run(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
            object, pipeline->environment(), object ? &pipeline->links() : nullptr);
        handler->setDelegate(&listener);
        if (object) {
            handler->setQueueDeleg(&pipeline->manager());
            pipeline->manager().addHandlerToQueue(handler);
            ASSERT_TRUE(waitUntil([this] { return pipeline->manager().getQueue().empty(); }, 20000));
        } else {
            handler->start();
            ASSERT_TRUE(waitUntil([&] { return !handler->isActive(); }, 20000));
        }
        runEventsFor(700);
    }

    UploadTestKit kit;
    QJsonObject server;
    std::unique_ptr<ServerFolder> folder;
    std::shared_ptr<TRWebDavAccount> account;
    std::unique_ptr<TRUploadPipeline> pipeline;
    DavListener listener;
};

TEST_P(WebDAVUpload, BasicAndDigestStoreTheFileByteForByteAndLinkIt)
{
    for (const QString& area : {QStringLiteral("basic"), QStringLiteral("digest")}) {
        SCOPED_TRACE(area.toStdString());
        useArea(area);
        kit.copied.clear();
        account->setBaseURL(QStringLiteral("https://files.example.com/shots"));
        const QByteArray content = davBytes(1536 * 1024 + 17);
        const QString path = kit.writeFile(QStringLiteral("shot %1.png").arg(area), content);
        run(TRUploadObject::initWithFilepath(path, kit.objects));
        const QString stored = folder->path() + QStringLiteral("/shot_%1.png").arg(area);
        ASSERT_TRUE(QFile::exists(stored)) << folder->files().value(0).name.toStdString();
        EXPECT_EQ(ServerFolder::sha256Of(stored), ServerFolder::sha256Of(path));
        EXPECT_EQ(kit.copied, QStringList{QStringLiteral("https://files.example.com/shots/shot_%1.png").arg(area)});
    }
}

TEST_P(WebDAVUpload, TheLinkHasOneSlashBetweenBaseAndName)
{
    struct Case {
        QString base;
        QString link;
    };
    for (const Case& c : {Case{"https://x.example/a", "https://x.example/a/one.txt"},
                          Case{"https://x.example/a/", "https://x.example/a/one.txt"},
                          Case{"https://x.example/a//", "https://x.example/a/one.txt"}}) {
        kit.copied.clear();
        account->setBaseURL(c.base);
        run(TRUploadObject::initWithFilepath(kit.writeFile("one.txt", "1"), kit.objects));
        EXPECT_EQ(kit.copied, QStringList{c.link}) << c.base.toStdString();
    }
}

TEST_P(WebDAVUpload, AWrongPasswordIsShownAsSuchAndNothingIsStored)
{
    for (const QString& area : {QStringLiteral("basic"), QStringLiteral("digest")}) {
        SCOPED_TRACE(area.toStdString());
        useArea(area);
        kit.notices.shown.clear();
        listener.heard.clear();
        account->setPassword(QStringLiteral("not-the-password"));
        run(TRUploadObject::initWithFilepath(kit.writeFile("refused.txt", "no"), kit.objects));
        EXPECT_TRUE(folder->files().isEmpty());
        ASSERT_EQ(kit.notices.count("text"), 1);
        EXPECT_TRUE(kit.notices.shown.last().text.contains("user name or password"))
            << kit.notices.shown.last().text.toStdString();
        EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});
        EXPECT_TRUE(kit.historyLines().isEmpty());
    }
}

TEST_P(WebDAVUpload, TheConnectionTestOnlyListsAndShowsNothing)
{
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"connected"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());
    EXPECT_TRUE(folder->files().isEmpty());

    listener.heard.clear();
    account->setPassword(QStringLiteral("wrong"));
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());

    listener.heard.clear();
    account->setHost(QStringLiteral("http://127.0.0.1"));
    account->setPort(1);
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"refused"});
}

TEST_P(WebDAVUpload, AMissingFolderIsReportedWithTheServersAnswer)
{
    account->setDir(folder->name() + QStringLiteral("/not/there"));
    run(TRUploadObject::initWithFilepath(kit.writeFile("lost.txt", "x"), kit.objects));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_TRUE(kit.notices.shown.last().text.contains("409")) << kit.notices.shown.last().text.toStdString();
    EXPECT_EQ(listener.heard, (QStringList{"connected", "refused"}));
}

INSTANTIATE_TEST_SUITE_P(Transports, WebDAVUpload, ::testing::ValuesIn(davTransports),
                         [](const ::testing::TestParamInfo<DavTransport>& info) { return std::string(info.param.name); });

// The TLS rows above mean something only when those servers do offer HTTP/2.
TEST(WebDAVServersOverTLS, OfferHTTP2)
{
    for (const DavTransport& transport : davTransports) {
        if (!transport.tls)
            continue;
        SCOPED_TRACE(transport.name);
        TR_REQUIRE_SERVER(QString::fromLatin1(transport.server), server);
        UploadTestKit kit;
        trustTestServers(kit);
        QNetworkRequest request(
            QUrl(QStringLiteral("https://127.0.0.1:%1/basic/").arg(server.value(transport.portKey).toInt())));
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
        QNetworkReply* reply = kit.network.get(request);
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 20000));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401)
            << reply->errorString().toStdString();
        EXPECT_TRUE(reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool());
        reply->deleteLater();
    }
}

TEST(WebDAVAddress, TheRootAndTheFileAddressAreBuiltPartByPart)
{
    struct Case {
        QString host;
        quint64 port;
        QString dir;
        QString expected;
    };
    const Case cases[] = {
        {"http://dav.example", 0, "/", "http://dav.example/shot.png"},
        {"http://dav.example/dav", 8080, "/", "http://dav.example:8080/dav/shot.png"},
        {"https://dav.example/dav/", 0, "/srv/files/", "https://dav.example/dav/srv/files/shot.png"},
        {"dav.example", 0, "a b", "https://dav.example/a%20b/shot.png"},
        {"http://dav.example", 0, "", "http://dav.example/shot.png"},
    };
    for (const Case& c : cases) {
        const auto root = TRUploadWebDAVHandler::rootURL(c.host, c.port);
        ASSERT_TRUE(root) << c.host.toStdString();
        EXPECT_EQ(TRUploadWebDAVHandler::fileURL(*root, c.dir, "shot.png").toString(QUrl::FullyEncoded), c.expected);
    }
    EXPECT_FALSE(TRUploadWebDAVHandler::rootURL("", 0));
    EXPECT_FALSE(TRUploadWebDAVHandler::rootURL("ftp://dav.example", 0));
    EXPECT_FALSE(TRUploadWebDAVHandler::rootURL("http://dav.example", 70000));
}

} // namespace

} // namespace tavrilen::test
