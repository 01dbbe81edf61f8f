// The shipped program with Box, driven from outside against Box's HTTPS fake (reached through
// the program's endpoint settings): signing in from the Account pane's Box page in the
// desktop's browser (a stub that follows Box's redirect and hands the program's own address
// back to it), the saved folder's tree linked up to the root, a folder chosen and saved on the
// page, and the next upload landing in it with its shared link on the clipboard; a file over
// Box's direct-upload limit handed to the program reaching Box through an upload session. The
// tokens stay in the desktop's keyring: none in the settings or the logs.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeBox.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace box_smoke_test {

using namespace tavrilen::test;

class BoxSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (const char* tool : {"xclip", "secret-tool", "xdotool"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << "xclip, secret-tool and xdotool are needed (tools/deps)";
        }
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", box.endpoints())});
        // The registration with Box, as a packager's defaults give it.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("BoxClientID", FakeBox::clientId);
        defaults.setValue("BoxClientSecret", FakeBox::clientSecret);
        ASSERT_TRUE(defaults.sync());
        // The desktop's browser: follows Box's redirect and hands the program's address to it.
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
    }
    void TearDown() override
    {
        EXPECT_EQ(box.problems(), QStringList());
        // The keyring of the next test starts empty.
        if (!settings)
            writeSettings([](TRSettingsManager&) {});
        settings->accounts()->boxCom()->clearAccount();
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
    // Box as an earlier sign-in left it, its token valid for that many seconds more.
    void signedIn(TRSettingsManager& s, const QString& folder, qint64 validFor = 3000)
    {
        box.issueTokens();
        auto account = s.accounts()->boxCom();
        ASSERT_TRUE(account->setUserName(FakeBox::userName).ok());
        ASSERT_TRUE(account->setToken(box.accessToken()).ok());
        ASSERT_TRUE(account->setRefreshToken(box.refreshToken()).ok());
        account->setExpires(std::uint64_t(QDateTime::currentSecsSinceEpoch() + validFor));
        account->setDir(folder);
        account->setIsNull(false);
    }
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
    static QJsonObject boxSettings()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = file.readAll();
        // Wherever the accounts item sits, its "BoxCom" record.
        std::function<QJsonObject(const QJsonObject&)> find = [&](const QJsonObject& object) -> QJsonObject {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key() == "BoxCom" && it->isObject())
                    return it->toObject();
                if (it->isObject())
                    if (QJsonObject inner = find(it->toObject()); !inner.isEmpty())
                        return inner;
            }
            return {};
        };
        return find(QJsonDocument::fromJson(text).object());
    }
    QString errors() const { return TavrilenProgram::logNames("error.log").join(", "); }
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
    // Opens Preferences → Account → Box, in the given row from the top (the default service's
    // row is the first).
    bool openBoxPage(int row)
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
    bool click(const QPoint& point, int count = 1) const
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "--repeat",
                                             QString::number(count), "--delay", "80", "1"})
               == 0;
    }
    // Points of the Box page, from its top left corner in the preferences window.
    static QPoint onPage(int x, int y) { return QPoint(118 + 21 + x, 64 + 37 + y); }
    static QPoint signInButton() { return onPage(186, 107); }
    static QPoint editSaveButton() { return onPage(372 - 22, 22); }
    static QPoint firstFolderRow() { return onPage(80, 77 + 12); }

    HttpsFake server;
    FakeBox box{server};
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRSecretServiceKeychain keychain;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    QString window;
};

TEST_F(BoxSmokeTest, SignsInFromTheBoxPageThroughTheBrowserAndKeepsTheTokensInTheKeyring)
{
    writeSettings([](TRSettingsManager&) {});
    startInTray();
    ASSERT_TRUE(openBoxPage(8));
    ASSERT_TRUE(click(signInButton()));
    ASSERT_TRUE(waitUntil([&] { return box.exchanges() == 1; }, 20000)) << errors().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return secretTool({"search", "--all", "service", "Tavrilen+Box"}).contains(box.refreshToken()); }, 10000))
        << errors().toStdString();
    EXPECT_TRUE(secretTool({"search", "--all", "service", "Tavrilen+Box"}).contains(box.accessToken()));
    EXPECT_TRUE(waitUntil([&] { return boxSettings().value("User Name").toString() == FakeBox::userName; }, 10000))
        << QJsonDocument(boxSettings()).toJson().toStdString();
    // Signed in, the page lists the root.
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& request : server.requests())
            if (request.path == "/box-api/2.0/folders/0/items")
                return true;
        return false;
    }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
    for (const QString& secret : {box.accessToken(), box.refreshToken(), FakeBox::clientSecret})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a secret left the keyring";
    EXPECT_EQ(homeFilesHolding(box.refreshToken()), QStringList());
    EXPECT_EQ(homeFilesHolding(box.accessToken()), QStringList());
}

TEST_F(BoxSmokeTest, TheSavedFolderLinksUpToTheRootAChosenFolderIsSavedAndTheNextUploadLandsInIt)
{
    const QString work = box.addFolder("0", "Work");
    const QString photos = box.addFolder(work, "Photos");
    // The stored token is due: the program renews it before it lists.
    writeSettings([&](TRSettingsManager& s) {
        signedIn(s, work, -5);
        s.setDefaultUploadService(8);
        s.setAfterUploadCopyLink(1);
    });
    startInTray();
    ASSERT_TRUE(openBoxPage(0));
    // The saved folder, then its parent, the root: the tree is linked up to it.
    const auto asked = [&](const QString& path) {
        for (const auto& request : server.requests())
            if (request.path == path && request.header("Authorization") == "Bearer " + box.accessToken().toUtf8())
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return asked("/box-api/2.0/folders/" + work) && asked("/box-api/2.0/folders/0/items"); },
                          10000))
        << errors().toStdString();
    runEventsFor(1000);
    // Edit, into "Photos" (the saved folder's only sub-folder), save.
    ASSERT_TRUE(click(editSaveButton()));
    runEventsFor(500);
    ASSERT_TRUE(click(firstFolderRow(), 2));
    ASSERT_TRUE(waitUntil([&] { return asked("/box-api/2.0/folders/" + photos + "/items"); }, 10000));
    runEventsFor(800);
    ASSERT_TRUE(click(editSaveButton()));
    ASSERT_TRUE(waitUntil([&] { return boxSettings().value("Directory").toString() == photos; }, 10000))
        << QJsonDocument(boxSettings()).toJson().toStdString();

    const QByteArray bytes = QByteArray("a capture for Box ") + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    QFile file(home + "/for box.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(program.runOnce({"--upload", file.fileName()}), 0);
    ASSERT_TRUE(waitUntil([&] { return !box.files().isEmpty() && box.files()[0].shared; }, 20000)) << errors().toStdString();
    const auto stored = box.files()[0];
    EXPECT_EQ(stored.bytes, bytes);
    EXPECT_EQ(stored.name, "for box.png");
    EXPECT_EQ(box.pathOf(stored), "/Work/Photos/for box.png");
    EXPECT_TRUE(waitUntil(
        [&] { return TavrilenProgram::clipboard("UTF8_STRING") == FakeBox::sharedUrl(stored.id).toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    // Renewed once, the new pair back in the keyring and nowhere else.
    EXPECT_EQ(box.refreshes(), 1);
    EXPECT_TRUE(secretTool({"search", "--all", "service", "Tavrilen+Box"}).contains(box.refreshToken()));
    for (const QString& secret : {box.accessToken(), box.refreshToken()})
        EXPECT_FALSE(written().contains(secret.toUtf8())) << "a secret left the keyring";
}

TEST_F(BoxSmokeTest, AFileOverBoxsDirectUploadLimitGoesThroughAnUploadSession)
{
    writeSettings([&](TRSettingsManager& s) {
        signedIn(s, "0");
        s.setDefaultUploadService(8);
        s.setAfterUploadCopyLink(1);
    });
    startInTray();
    // 60 MB, different at every offset of a part.
    QByteArray bytes(60 * 1000 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes.data()[i] = char((i * 13 + (i >> 12)) & 0xFF);
    QFile file(home + "/screen recording.mp4");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    EXPECT_EQ(program.runOnce({"--upload", file.fileName()}), 0);
    ASSERT_TRUE(waitUntil([&] { return !box.files().isEmpty() && box.files()[0].shared; }, 120000)) << errors().toStdString();
    const auto stored = box.files()[0];
    EXPECT_TRUE(stored.bytes == bytes) << "the bytes at Box differ from the file";
    EXPECT_EQ(stored.name, "screen recording.mp4");
    EXPECT_EQ(box.sessionsCreated(), 1);
    EXPECT_EQ(box.uploadRequests(), 0) << "the file went to the direct upload";
    EXPECT_TRUE(waitUntil(
        [&] { return TavrilenProgram::clipboard("UTF8_STRING") == FakeBox::sharedUrl(stored.id).toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace box_smoke_test
