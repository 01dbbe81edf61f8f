// The shipped program uploading to Google Drive and Yandex Disk, driven from outside: a file
// handed over with "--upload" goes to the default cloud drive (HTTPS fakes of both services,
// reached through the program's endpoint settings); the fake holds the exact bytes, the link on
// the clipboard is the form the settings ask for, the history has the entry, and the tokens
// stay in the desktop's keyring: none in the settings or the logs.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeGoogleDrive.h"
#include "support/FakeYandexDisk.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace tavrilen::test;

class CloudDriveSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("xclip").isEmpty() || QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "xclip and secret-tool are needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        auto entries = drive.endpoints();
        entries.insert(disk.endpoints());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", entries)});
        // The registrations with Google and Yandex, as a packager's defaults give them.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("GoogleDriveClientID", FakeGoogleDrive::clientId);
        defaults.setValue("GoogleDriveClientSecret", FakeGoogleDrive::clientSecret);
        defaults.setValue("YandexDiskClientID", FakeYandexDisk::clientId);
        ASSERT_TRUE(defaults.sync());
    }
    void TearDown() override
    {
        EXPECT_EQ(drive.problems(), QStringList());
        EXPECT_EQ(disk.problems(), QStringList());
        // The keyring of the next test starts empty.
        keychain.deleteGenericPassword("Tavrilen: Google Drive", "oauth");
        if (settings)
            settings->accounts()->yandexDisk()->clearAccount();
    }
    // Settings as the preferences write them, the secrets in the desktop's keyring.
    void writeSettings(const std::function<void(TRSettingsManager&)>& adjust)
    {
        log = std::make_unique<TRLogManager>(home + "/test-logs", clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            TRFolders::settingsDir(), &center, log.get(), nullptr, [] { return QString(); }, {}, {}, &keychain,
            TRFolders::defaultsFile(), nullptr});
        settings->setAfterUploadOpenBrowser(false);
        settings->setShortLinks(false);
        adjust(*settings);
        settings->flushSettings();
    }
    static QStringList history()
    {
        QFile file(TRFolders::thumbsDir() + "/info.crd");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Everything the program wrote that a secret must never reach.
    static QByteArray written()
    {
        QByteArray all;
        for (const QString& path : {TRFolders::stateDir() + "/activity.log", TRFolders::stateDir() + "/error.log",
                                    TRFolders::settingsDir() + "/settings.json"}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }
    QString errors() const { return TavrilenProgram::logNames("error.log").join(", "); }
    QString picture(const QString& name, const QByteArray& bytes) const
    {
        QFile file(home + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray pngBytes()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 3 % 256, (x * y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Files of the home folder that hold the secret: the program's, the desktop's keyring
    // (encrypted) included; the test's stub browser keeps its own log of the addresses it saw.
    QStringList homeFilesHolding(const QString& secret) const
    {
        QStringList found;
        QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith("/browser.log") || path.contains("/test-logs/"))
                continue;
            QFile file(path);
            if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8()))
                found << path;
        }
        return found;
    }

    HttpsFake server;
    FakeGoogleDrive drive{server};
    FakeYandexDisk disk{server};
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRSecretServiceKeychain keychain;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
};

TEST_F(CloudDriveSmokeTest, AHandedFileGoesToYandexDiskAndItsPublicLinkToTheClipboard)
{
    disk.addFolder("/Shots");
    writeSettings([&](TRSettingsManager& s) {
        s.setDefaultUploadService(7);
        s.setAfterUploadCopyLink(1);
        auto account = s.accounts()->yandexDisk();
        account->setIsNull(false);
        ASSERT_TRUE(account->setUserName(FakeYandexDisk::login).ok());
        ASSERT_TRUE(account->setAccessToken(disk.token()).ok());
        account->setPath("/Shots");
    });
    ASSERT_TRUE(waitUntil([&] { return secretTool({"search", "--all", "service", "Tavrilen+Yandex.Disk"}).contains(disk.token()); }, 10000));
    startInTray();
    const QByteArray bytes = pngBytes();
    EXPECT_EQ(program.runOnce({"--upload", picture("handed.png", bytes)}), 0);
    ASSERT_TRUE(waitUntil([&] { return disk.isPublic("/Shots/handed.png"); }, 20000)) << errors().toStdString();
    EXPECT_EQ(disk.files().value("/Shots/handed.png"), bytes);
    const QString link = FakeYandexDisk::publicUrl("/Shots/handed.png");
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == link.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(waitUntil([&] { return history().join('\n').contains(link); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(written().contains(disk.token().toUtf8())) << "the token left the keyring";
    EXPECT_EQ(homeFilesHolding(disk.token()), QStringList());
}

TEST_F(CloudDriveSmokeTest, AHandedFileGoesToGoogleDriveMadePublicWithItsDirectLinkCopied)
{
    const QString folder = drive.addFolder("Shots");
    // An earlier sign-in left its tokens in the keyring, about to expire: the program refreshes first.
    drive.issueTokens();
    const QJsonObject item{{"access_token", drive.accessToken()},
                           {"refresh_token", drive.refreshToken()},
                           {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 20)},
                           {"email", FakeGoogleDrive::email}};
    ASSERT_TRUE(keychain
                    .storeGenericPassword("Tavrilen: Google Drive", "oauth",
                                          QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)))
                    .ok());
    writeSettings([&](TRSettingsManager& s) {
        s.setDefaultUploadService(10);
        s.setAfterUploadCopyLink(2);
        s.setGoogleDriveLinksArePublic(false);
        s.accounts()->googleDrive()->setFolderId(folder);
        s.accounts()->googleDrive()->setPath("/Shots");
    });
    startInTray();
    const QByteArray bytes = pngBytes();
    EXPECT_EQ(program.runOnce({"--upload", picture("to drive.png", bytes)}), 0);
    ASSERT_TRUE(waitUntil([&] { return !drive.uploads().isEmpty() && drive.uploads()[0].publicRead; }, 20000))
        << errors().toStdString();
    const auto file = drive.uploads()[0];
    EXPECT_EQ(file.content, bytes);
    EXPECT_EQ(file.name, "to drive.png");
    EXPECT_EQ(file.parents, QStringList{folder});
    EXPECT_EQ(drive.refreshes(), 1);
    const QString link = "https://docs.google.test/uc?id=" + file.id;
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == link.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(waitUntil([&] { return history().join('\n').contains(file.id); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
    // The refreshed token went back to the keyring, and nowhere else.
    EXPECT_TRUE(secretTool({"search", "--all", "service", "Tavrilen: Google Drive"}).contains(drive.accessToken()));
    for (const QString& secret : {drive.accessToken(), drive.refreshToken(), FakeGoogleDrive::clientSecret})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a secret left the keyring";
    EXPECT_EQ(homeFilesHolding(drive.accessToken()), QStringList());
    EXPECT_EQ(homeFilesHolding(drive.refreshToken()), QStringList());
}

// Signing in from the Account pane: the page's sign-in button opens the service's page in the
// desktop's browser (a stub that follows redirects and hands the program's own addresses back
// to it), and the redirect completes the sign-in.
class CloudDriveSignInSmokeTest : public CloudDriveSmokeTest {
protected:
    void SetUp() override
    {
        CloudDriveSmokeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is needed (tools/deps)";
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
    }
    // Opens the Account pane and the page of the service in the given row (from the top).
    bool openPage(int row)
    {
        if (!program.clickMenuItem("Preferences…"))
            return false;
        const auto general = program.waitForWindow("Tavrilen | General");
        if (!general)
            return false;
        window = general->id;
        if (!click(QPoint(8 + 5 * 74 + 36, 32)) || !program.waitForWindow("Tavrilen | Account"))
            return false;
        runEventsFor(500);
        const bool clicked = click(QPoint(59, 64 + row * 37 + 18));
        runEventsFor(500);
        return clicked;
    }
    bool click(const QPoint& point) const
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "1"})
               == 0;
    }
    // The page's sign-in button: the centre of the browser sign-in block's button.
    bool clickSignIn() const { return click(QPoint(118 + 21 + 186, 64 + 37 + 107)); }

    QString window;
};

TEST_F(CloudDriveSignInSmokeTest, GoogleDriveSignsInFromTheAccountPaneThroughTheBrowser)
{
    writeSettings([](TRSettingsManager&) {});
    startInTray();
    ASSERT_TRUE(openPage(10));
    ASSERT_TRUE(clickSignIn());
    ASSERT_TRUE(waitUntil([&] { return !drive.refreshToken().isEmpty(); }, 20000)) << errors().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return secretTool({"search", "--all", "service", "Tavrilen: Google Drive"}).contains(drive.refreshToken()); },
        10000))
        << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    for (const QString& secret : {drive.accessToken(), drive.refreshToken(), FakeGoogleDrive::clientSecret})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a secret left the keyring";
    EXPECT_EQ(homeFilesHolding(drive.refreshToken()), QStringList());
}

TEST_F(CloudDriveSignInSmokeTest, YandexDiskSignsInFromTheAccountPaneThroughTheProgramsAddress)
{
    writeSettings([](TRSettingsManager&) {});
    startInTray();
    ASSERT_TRUE(openPage(7));
    ASSERT_TRUE(clickSignIn());
    ASSERT_TRUE(waitUntil(
        [&] { return secretTool({"search", "--all", "service", "Tavrilen+Yandex.Disk"}).contains(disk.token()); }, 20000))
        << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(written().contains(disk.token().toUtf8())) << "the token left the keyring";
    EXPECT_EQ(homeFilesHolding(disk.token()), QStringList());
}

} // namespace
