// The shipped program with Dropbox, driven from outside against an HTTPS fake of Dropbox reached
// through the program's endpoint settings: a handed file lands in the saved folder with its
// cleaned name and the link form the settings ask for; signing in from the Account pane goes
// through the desktop's browser and back through the program's "db-<app key>" address, then
// browsing into /Work/Photos and saving stores the folder in settings.json, where the next
// upload goes. Tokens stay in the desktop's keyring.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeDropbox.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "upload/services/dropbox/TRDropboxClient.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace tavrilen::test;

namespace dropbox_smoke_test {

class DropboxSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("xclip").isEmpty() || QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "xclip and secret-tool are needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", dropbox.endpoints())});
        // The program's Dropbox registration, as a packager's defaults give it.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("DropboxAppKey", FakeDropbox::appKey);
        ASSERT_TRUE(defaults.sync());
    }
    void TearDown() override
    {
        EXPECT_EQ(dropbox.problems(), QStringList());
        // The keyring of the next test starts empty.
        keychain.deleteGenericPassword("Tavrilen+Dropbox", "access token");
    }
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
    static QByteArray settingsText()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString savedDirectory()
    {
        const QJsonObject root = QJsonDocument::fromJson(settingsText()).object();
        // The Dropbox account's record, wherever the accounts item keeps it.
        std::function<QString(const QJsonValue&)> find = [&](const QJsonValue& value) -> QString {
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                if (object.contains("Dropbox") && object.value("Dropbox").isObject()
                    && object.value("Dropbox").toObject().contains("Directory"))
                    return object.value("Dropbox").toObject().value("Directory").toString();
                for (const QJsonValue& inner : object)
                    if (const QString found = find(inner); !found.isNull())
                        return found;
            }
            return QString();
        };
        return find(root);
    }
    static QByteArray written()
    {
        QByteArray all = settingsText();
        for (const QString& path : {TRFolders::stateDir() + "/activity.log", TRFolders::stateDir() + "/error.log"}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }
    QString errors() const
    {
        QStringList lines;
        for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
            lines << entry.toObject().value("Name").toString() + ": " + entry.toObject().value("Reason").toString();
        QFile browser(home + "/browser.log");
        if (browser.open(QIODevice::ReadOnly))
            lines << "browser: " + QString::fromUtf8(browser.readAll());
        return lines.join("\n");
    }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        QFile out(home + "/" + name);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }
    void storeSignIn(TRSettingsManager& s, const QString& folder)
    {
        auto account = s.accounts()->dropbox();
        account->setIsNull(false);
        ASSERT_TRUE(account
                        ->setToken(TRDropboxClient::storedTokens({dropbox.accessToken(), dropbox.refreshToken(),
                                                                  QDateTime::currentSecsSinceEpoch() + 3600}))
                        .ok());
        account->setDisplayName(FakeDropbox::email);
        account->setDir(folder);
    }

    HttpsFake server;
    FakeDropbox dropbox{server};
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRSecretServiceKeychain keychain;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
};

} // namespace dropbox_smoke_test

using dropbox_smoke_test::DropboxSmokeTest;

TEST_F(DropboxSmokeTest, AHandedFileLandsInTheSavedFolderWithItsDirectLinkCopied)
{
    writeSettings([&](TRSettingsManager& s) {
        s.setDefaultUploadService(5);
        s.setAfterUploadCopyLink(2);
        s.setDropboxLinksArePublic(false);
        storeSignIn(s, "/Work/Photos");
    });
    startInTray();
    const QByteArray bytes = QByteArray("not really a movie: ") + QByteArray(5000, 'm');
    EXPECT_EQ(program.runOnce({"--upload", file("Meeting: notes?.mp4", bytes)}), 0);
    ASSERT_TRUE(waitUntil([&] { return !dropbox.sharedLink("/work/photos/meeting notes.mp4").isEmpty(); }, 20000))
        << errors().toStdString() << " " << dropbox.files().keys().join(",").toStdString();
    EXPECT_EQ(dropbox.files().value("/Work/Photos/Meeting notes.mp4"), bytes);
    QString direct = dropbox.sharedLink("/work/photos/meeting notes.mp4");
    direct.replace("https://www.dropbox.com/", "https://dl.dropboxusercontent.com/").remove("&dl=0");
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == direct.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString() << " wanted " << direct.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    for (const QString& secret : {dropbox.accessToken(), dropbox.refreshToken()})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a token left the keyring";
}

// Signing in from the Account pane, then choosing the folder with the mouse.
class DropboxSignInSmokeTest : public DropboxSmokeTest {
protected:
    void SetUp() override
    {
        DropboxSmokeTest::SetUp();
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
    bool openDropboxPage()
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
        // Dropbox's row in the service list: the default service heads it.
        const bool clicked = click(QPoint(59, 64 + 18));
        runEventsFor(500);
        return clicked;
    }
    bool click(const QPoint& point, int times = 1) const
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "--repeat",
                                             QString::number(times), "--delay", "80", "1"})
               == 0;
    }
    // Points of the page, from its top left corner in the window.
    QPoint onPage(int x, int y) const { return QPoint(139 + x, 101 + y); }

    QString window;
};

TEST_F(DropboxSignInSmokeTest, SignInFromThePageBrowseIntoWorkPhotosSaveAndTheNextUploadGoesThere)
{
    dropbox.addFolder("/Work/Photos");
    writeSettings([](TRSettingsManager& s) {
        s.setDefaultUploadService(5);
        s.setAfterUploadCopyLink(1);
        s.setDropboxLinksArePublic(true);
    });
    startInTray();
    ASSERT_TRUE(openDropboxPage());
    // The sign-in block's button.
    ASSERT_TRUE(click(onPage(186, 107)));
    ASSERT_TRUE(waitUntil(
        [&] { return secretTool({"search", "--all", "service", "Tavrilen+Dropbox"}).contains(dropbox.refreshToken()); },
        20000))
        << errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return settingsText().contains(FakeDropbox::email.toUtf8()); }, 10000));
    runEventsFor(1500);
    // The pencil, then into Work and Photos (each the only folder listed), then save.
    ASSERT_TRUE(click(onPage(372 - 35 + 13, 8 + 13)));
    runEventsFor(500);
    ASSERT_TRUE(click(onPage(60, 77 + 12), 2));
    runEventsFor(1500);
    ASSERT_TRUE(click(onPage(60, 77 + 12), 2));
    runEventsFor(1500);
    ASSERT_TRUE(click(onPage(372 - 35 + 13, 8 + 13)));
    ASSERT_TRUE(waitUntil([&] { return savedDirectory() == "/Work/Photos"; }, 10000))
        << settingsText().toStdString();

    const QByteArray bytes(3000, 'p');
    EXPECT_EQ(program.runOnce({"--upload", file("Team | photo*.png", bytes)}), 0);
    ASSERT_TRUE(waitUntil([&] { return !dropbox.sharedLink("/work/photos/team  photo.png").isEmpty(); }, 20000))
        << errors().toStdString() << " " << dropbox.files().keys().join(",").toStdString();
    EXPECT_EQ(dropbox.files().value("/Work/Photos/Team  photo.png"), bytes);
    const QString shared = dropbox.sharedLink("/work/photos/team  photo.png");
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == shared.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString() << " wanted " << shared.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    for (const QString& secret : {dropbox.accessToken(), dropbox.refreshToken()})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a token left the keyring";
    for (const QString& code : dropbox.issuedCodes())
        EXPECT_FALSE(written().contains(code.toUtf8())) << "the authorisation code was stored";
}

} // namespace
