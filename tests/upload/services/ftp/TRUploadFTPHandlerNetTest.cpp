// The FTP upload against vsftpd, a real local user: passive and active transfers, refused
// logins, links.
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/SecretWatch.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/ftp/TRFTPTransfer.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

struct FTPListener : TRUploadConnectionDelegate {
    QStringList heard;
    void uploadSuccessful() override { heard << "successful"; }
    void uploadWrongCredentials() override { heard << "wrongCredentials"; }
    void uploadConnectionRefused() override { heard << "refused"; }
    void uploadConnectionSuccessful() override { heard << "connected"; }
};

QByteArray ftpBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 40503u) >> 7);
    return data;
}

class FTPUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        TR_REQUIRE_SERVER(QStringLiteral("vsftpd"), found);
        server = found;
        SecretWatch::addSecret(server.value("password").toString());
        folder = std::make_unique<ServerFolder>(server.value("root").toString(), server.value("user").toString());
        account = kit.settings->accounts()->ftp();
        account->setHost(QStringLiteral("127.0.0.1"));
        account->setPort(quint64(server.value("port").toInt()));
        account->setUserName(server.value("user").toString());
        account->setPassword(server.value("password").toString());
        account->setDir(folder->path());
        account->setBaseURL(QStringLiteral("https://files.example.com/ftp/"));
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void run(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadFTPHandler>(
            object, pipeline->environment(), object ? &pipeline->links() : nullptr);
        handler->setDelegate(&listener);
        if (object) {
            handler->setQueueDeleg(&pipeline->manager());
            pipeline->manager().addHandlerToQueue(handler);
        } else {
            handler->start();
        }
        ASSERT_TRUE(waitUntil([&] { return !handler->isActive(); }, 30000));
        runEventsFor(700);
    }
    QString lastText() const { return kit.notices.shown.isEmpty() ? QString() : kit.notices.shown.last().text; }

    UploadTestKit kit;
    QJsonObject server;
    std::unique_ptr<ServerFolder> folder;
    std::shared_ptr<TRFTPAccount> account;
    std::unique_ptr<TRUploadPipeline> pipeline;
    FTPListener listener;
};

TEST_F(FTPUpload, PassiveAndActiveTransfersStoreTheBytes)
{
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        account->setUsePassiveMode(passive);
        kit.copied.clear();
        const QString name = passive ? QStringLiteral("passive shot.png") : QStringLiteral("active shot.png");
        const QString path = kit.writeFile(name, ftpBytes(2 * 1024 * 1024 + 11));
        run(TRUploadObject::initWithFilepath(path, kit.objects));
        const QString stored = folder->path() + QLatin1Char('/') + QString(name).replace(' ', '_');
        EXPECT_EQ(ServerFolder::sha256Of(stored), ServerFolder::sha256Of(path)) << lastText().toStdString();
        EXPECT_EQ(kit.copied, QStringList{"https://files.example.com/ftp/" + QString(name).replace(' ', '_')});
    }
}

TEST_F(FTPUpload, AWrongPasswordIsShownAsSuchAndNeverLogged)
{
    const QString wrong = QStringLiteral("wrong:pass@word/x");
    SecretWatch::addSecret(wrong);
    account->setPassword(wrong);
    run(TRUploadObject::initWithFilepath(kit.writeFile("a.txt", "a"), kit.objects));
    EXPECT_TRUE(lastText().contains("refused the user name or password")) << lastText().toStdString();
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});
    EXPECT_TRUE(folder->files().isEmpty());
    EXPECT_FALSE(kit.logText().contains(wrong.toUtf8()));
    EXPECT_FALSE(kit.logText().contains(QUrl::toPercentEncoding(wrong)));
}

TEST_F(FTPUpload, TheConnectionTestListsAndShowsNothing)
{
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"connected"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());
    listener.heard.clear();
    account->setPassword(QStringLiteral("nope"));
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());
}

TEST(FTPAddress, FoldersAndNamesAreEncodedAndAbsoluteFoldersStartAtTheRoot)
{
    EXPECT_EQ(TRFTPTransfer::urlFor("h", 0, "", QStringLiteral("a.png")), "ftp://h/a.png");
    EXPECT_EQ(TRFTPTransfer::urlFor("", 2121, "pub", QStringLiteral("a.png")), "ftp://127.0.0.1:2121/pub/a.png");
    EXPECT_EQ(TRFTPTransfer::urlFor("h", 0, "/pub/my files", QStringLiteral("a.png")),
              "ftp://h/%2Fpub/my%20files/a.png");
    EXPECT_EQ(TRFTPTransfer::urlFor("h", 0, "", std::nullopt), "ftp://h/");
}

} // namespace

} // namespace tavrilen::test
