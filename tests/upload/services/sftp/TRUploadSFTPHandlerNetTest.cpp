// The SFTP upload against OpenSSH's sshd: passwords, keys of three kinds, the server's key.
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
#include "upload/services/sftp/TRSFTPKnownHosts.h"
#include "upload/services/sftp/TRSFTPSession.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

struct SFTPListener : TRUploadConnectionDelegate {
    QStringList heard;
    void uploadSuccessful() override { heard << "successful"; }
    void uploadWrongCredentials() override { heard << "wrongCredentials"; }
    void uploadConnectionRefused() override { heard << "refused"; }
    void uploadConnectionSuccessful() override { heard << "connected"; }
};

QByteArray sftpBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 2654435761u) >> 13);
    return data;
}

class SFTPUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        TR_REQUIRE_SERVER(QStringLiteral("sftp"), found);
        server = found;
        SecretWatch::addSecret(server.value("password").toString());
        folder = std::make_unique<ServerFolder>(server.value("home").toString(), server.value("user").toString());
        account = kit.settings->accounts()->sftp();
        account->setHost(QStringLiteral("127.0.0.1"));
        account->setPort(quint64(server.value("port").toInt()));
        account->setUserName(server.value("user").toString());
        account->setPassword(server.value("password").toString());
        account->setDir(folder->path());
        account->setBaseURL(QStringLiteral("https://files.example.com/up/"));
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    std::shared_ptr<TRUploadSFTPHandler> begin(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadSFTPHandler>(
            object, pipeline->environment(), object ? &pipeline->links() : nullptr);
        handler->setDelegate(&listener);
        if (object) {
            handler->setQueueDeleg(&pipeline->manager());
            pipeline->manager().addHandlerToQueue(handler);
        } else {
            handler->start();
        }
        return handler;
    }
    void run(const std::shared_ptr<TRUploadObject>& object)
    {
        const auto handler = begin(object);
        ASSERT_TRUE(waitUntil([&] { return !handler->isActive(); }, 30000));
        runEventsFor(700);
    }
    // The key user signs in with the key file installed as the settings page installs it.
    void useKey(const QString& kind)
    {
        const QString keyFile = TRUploadSFTPHandler::keyFile(kit.settings->settingsDir());
        QDir().mkpath(QFileInfo(keyFile).path());
        QFile::remove(keyFile);
        ASSERT_TRUE(QFile::copy(server.value("keys").toObject().value(kind).toString(), keyFile));
        account->setUserName(server.value("keyUser").toString());
        account->setHasPrivateKey(true);
        keyFolder
            = std::make_unique<ServerFolder>(server.value("keyHome").toString(), server.value("keyUser").toString());
        account->setDir(keyFolder->path());
    }
    QString lastText() const { return kit.notices.shown.isEmpty() ? QString() : kit.notices.shown.last().text; }

    UploadTestKit kit;
    QJsonObject server;
    std::unique_ptr<ServerFolder> folder;
    std::unique_ptr<ServerFolder> keyFolder;
    std::shared_ptr<TRSFTPAccount> account;
    std::unique_ptr<TRUploadPipeline> pipeline;
    SFTPListener listener;
};

TEST_F(SFTPUpload, APasswordUploadStoresTheBytesAndRecordsTheServersKey)
{
    const QByteArray content = sftpBytes(3 * 1024 * 1024 + 5);
    const QString path = kit.writeFile("big shot.png", content);
    run(TRUploadObject::initWithFilepath(path, kit.objects));
    const QString stored = folder->path() + QStringLiteral("/big_shot.png");
    EXPECT_EQ(ServerFolder::sha256Of(stored), ServerFolder::sha256Of(path));
    EXPECT_EQ(kit.copied, QStringList{"https://files.example.com/up/big_shot.png"});
    EXPECT_EQ(listener.heard, QStringList{"successful"});
    // The first connection recorded the server's key as ssh-keygen shows it.
    const TRSFTPKnownHosts known(TRSFTPKnownHosts::fileIn(kit.settings->settingsDir()));
    EXPECT_EQ(known.known("127.0.0.1", quint16(server.value("port").toInt())), server.value("hostKey").toString());
    EXPECT_EQ(QFile(TRSFTPKnownHosts::fileIn(kit.settings->settingsDir())).permissions() & 0x0077, 0);
}

TEST_F(SFTPUpload, KeysOfEveryKindSignIn)
{
    for (const QString& kind : {QStringLiteral("ed25519"), QStringLiteral("rsa"), QStringLiteral("ecdsa")}) {
        SCOPED_TRACE(kind.toStdString());
        useKey(kind);
        listener.heard.clear();
        run(TRUploadObject::initWithFilepath(kit.writeFile(kind + ".txt", kind.toUtf8()), kit.objects));
        EXPECT_EQ(listener.heard, QStringList{"successful"}) << lastText().toStdString();
        QFile stored(keyFolder->path() + QLatin1Char('/') + kind + QStringLiteral(".txt"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), kind.toUtf8());
    }
}

TEST_F(SFTPUpload, AWrongPasswordAWrongKeyAndABrokenKeyFileEachSaySo)
{
    account->setPassword(QStringLiteral("not-the-password"));
    run(TRUploadObject::initWithFilepath(kit.writeFile("a.txt", "a"), kit.objects));
    EXPECT_TRUE(lastText().contains("refused the password of user " + server.value("user").toString()))
        << lastText().toStdString();
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});

    useKey("unknown");
    listener.heard.clear();
    run(TRUploadObject::initWithFilepath(kit.writeFile("b.txt", "b"), kit.objects));
    EXPECT_TRUE(lastText().contains("refused the key of user " + server.value("keyUser").toString()))
        << lastText().toStdString();
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});

    // The key the server made for this run, with its body cut short: its first and last lines
    // still say what it is, but it cannot be read.
    QFile whole(server.value("keys").toObject().value("unknown").toString());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = whole.readAll().trimmed().split('\n');
    ASSERT_GE(lines.size(), 4);
    QFile broken(TRUploadSFTPHandler::keyFile(kit.settings->settingsDir()));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(lines.first() + '\n' + lines.at(1) + '\n' + lines.last() + '\n');
    broken.close();
    listener.heard.clear();
    run(TRUploadObject::initWithFilepath(kit.writeFile("c.txt", "c"), kit.objects));
    EXPECT_TRUE(lastText().contains("the key file cannot be read")) << lastText().toStdString();
    EXPECT_TRUE(folder->files().isEmpty());
    EXPECT_TRUE(keyFolder->files().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(SFTPUpload, AChangedServerKeyIsRefusedBeforeSigningInNamingBothKeys)
{
    const quint16 port = quint16(server.value("port").toInt());
    const QString recorded = QStringLiteral("SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    TRSFTPKnownHosts(TRSFTPKnownHosts::fileIn(kit.settings->settingsDir())).check("127.0.0.1", port, recorded);
    // A wrong password too: the key is refused before any password is tried.
    account->setPassword(QStringLiteral("not-the-password"));
    run(TRUploadObject::initWithFilepath(kit.writeFile("d.txt", "d"), kit.objects));
    EXPECT_TRUE(lastText().contains(recorded)) << lastText().toStdString();
    EXPECT_TRUE(lastText().contains(server.value("hostKey").toString())) << lastText().toStdString();
    EXPECT_FALSE(lastText().contains("password")) << lastText().toStdString();
    EXPECT_EQ(listener.heard, QStringList{"refused"});
    EXPECT_EQ(TRSFTPKnownHosts(TRSFTPKnownHosts::fileIn(kit.settings->settingsDir())).known("127.0.0.1", port),
              recorded);
}

TEST_F(SFTPUpload, TheConnectionTestSignsInAndShowsNothing)
{
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"connected"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());
    listener.heard.clear();
    account->setPassword(QStringLiteral("wrong"));
    run(nullptr);
    EXPECT_EQ(listener.heard, QStringList{"wrongCredentials"});
    EXPECT_TRUE(kit.notices.shown.isEmpty());
}

TEST_F(SFTPUpload, ACancelBetweenChunksStopsTheTransferAtOnce)
{
    const QString path = kit.writeFile("huge.bin", sftpBytes(64 * 1024 * 1024));
    const auto handler = begin(TRUploadObject::initWithFilepath(path, kit.objects));
    ASSERT_TRUE(waitUntil(
        [&] {
            const TRProgress progress = handler->currentProgress();
            return progress.progressType == TRProgress::Determinate && progress.progress > 0.02;
        },
        30000));
    QElapsedTimer clock;
    clock.start();
    pipeline->manager().cancelProgress();
    EXPECT_FALSE(handler->isActive());
    runEventsFor(1500);
    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
    const auto files = folder->files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_LT(files[0].bytes.size(), 64 * 1024 * 1024) << "the whole file went after the cancel";
}

TEST(SFTPAddress, DottedQuadsAreAddressesAndEverythingElseIsLookedUp)
{
    EXPECT_TRUE(TRSFTPSession::isIp("10.0.0.5"));
    EXPECT_TRUE(TRSFTPSession::isIp("255.255.255.255"));
    EXPECT_FALSE(TRSFTPSession::isIp("10.0.0.256"));
    EXPECT_FALSE(TRSFTPSession::isIp("host.example"));
    EXPECT_EQ(TRUploadSFTPHandler::remotePath(QStringLiteral("/"), "a.png"), "/a.png");
    EXPECT_EQ(TRUploadSFTPHandler::remotePath(QStringLiteral("/srv/files/"), "a.png"), "/srv/files/a.png");
    EXPECT_EQ(TRUploadSFTPHandler::remotePath(QStringLiteral("up"), "a.png"), "up/a.png");
    EXPECT_EQ(TRUploadSFTPHandler::remotePath(std::nullopt, "a.png"), "a.png");
}

} // namespace

} // namespace tavrilen::test
