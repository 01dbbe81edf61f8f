// The shipped program and Evernote, driven from outside as a user does: the Account pane's
// Evernote page signs in through the desktop's browser (a stub that records where it went and
// hands the program's own address back), the user picks a notebook on the page with the mouse,
// and a file handed over with "--upload" becomes a note in that notebook: the fake (Python's
// Thrift library, not the program's codec) holds the byte-exact ENML and a resource whose MD5
// matches, and the note's share link is on the clipboard. The token stays in the keyring.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeEvernote.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/NotificationWatch.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

namespace evernote_smoke_test {

using namespace tavrilen::test;

// The Evernote page's place in the Account pane and its notebook list's rows.
constexpr int pageWidth = 373;
constexpr int rowHeight = 32; // each row with its notebook picture

class EvernoteSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("xclip").isEmpty() || QStandardPaths::findExecutable("secret-tool").isEmpty()
            || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xclip, secret-tool and xdotool are needed (tools/deps)";
        if (!fake.isRunning())
            GTEST_SKIP() << "the Evernote fake needs python3-thrift (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", fake.endpoints())});
        // The registration with Evernote, as a packager's defaults give it.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("EvernoteConsumerKey", FakeEvernote::consumerKey);
        defaults.setValue("EvernoteConsumerSecret", FakeEvernote::consumerSecret);
        ASSERT_TRUE(defaults.sync());
        // The desktop's browser: a stub that follows redirects and hands "tvrln:" addresses to
        // another start of the program.
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(fake.problems(), QStringList());
        }
        // The keyring of the next test starts empty.
        if (settings)
            settings->accounts()->evernote()->clearAccount();
        else
            keychain.deleteGenericPassword("Tavrilen+Evernote", FakeEvernote::username);
    }
    void writeSettings()
    {
        log = std::make_unique<TRLogManager>(home + "/test-logs", clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            TRFolders::settingsDir(), &center, log.get(), nullptr, [] { return QString(); }, {}, {}, &keychain,
            TRFolders::defaultsFile(), nullptr});
        settings->setAfterUploadOpenBrowser(false);
        settings->setShortLinks(false);
        settings->setAfterUploadCopyLink(1);
        settings->setDefaultUploadService(6);
        settings->flushSettings();
    }
    bool click(const QPoint& point) const
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "1"})
               == 0;
    }
    // The Account pane with the Evernote page (the sixth row of the service column).
    bool openPage()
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
        // Evernote is the default service: it heads the column.
        const bool clicked = click(QPoint(59, 64 + 18));
        runEventsFor(500);
        return clicked;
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
    QString browserLog() const
    {
        QFile file(home + "/browser.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    FakeEvernote fake;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRSecretServiceKeychain keychain;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    QString window;
};

TEST_F(EvernoteSmokeTest, SignInPickANotebookOnThePageAndAHandedFileBecomesASharedNoteInIt)
{
    fake.set("notebooks", QJsonArray{QJsonArray{"nb-default", "First Notebook"}, QJsonArray{"nb-shots", "Shots"},
                                     QJsonArray{"nb-work", "Work"}});
    writeSettings();
    startInTray();
    ASSERT_TRUE(openPage());
    // The sign-in block's button.
    ASSERT_TRUE(click(QPoint(118 + 21 + 186, 64 + 37 + 107)));
    ASSERT_TRUE(waitUntil(
        [&] { return secretTool({"search", "--all", "service", "Tavrilen+Evernote"}).contains(fake.authToken()); }, 20000))
        << errors().toStdString() << " " << fake.problems().join("; ").toStdString();
    // The browser went to Evernote's authorisation page and came back through the program's address.
    EXPECT_TRUE(browserLog().contains("/OAuth.action?oauth_token=")) << browserLog().toStdString();
    EXPECT_TRUE(browserLog().contains("tvrln://evernote/auth")) << browserLog().toStdString();
    ASSERT_TRUE(waitUntil([&] { return fake.calls().contains("listNotebooks"); }, 10000));
    runEventsFor(800);
    // Edit, the second notebook, save.
    const QPoint page(118 + 21, 64 + 37);
    ASSERT_TRUE(click(page + QPoint(pageWidth - 8 - 13, 8 + 13)));
    runEventsFor(500);
    ASSERT_TRUE(click(page + QPoint(60, 77 + rowHeight + rowHeight / 2)));
    runEventsFor(300);
    ASSERT_TRUE(click(page + QPoint(pageWidth - 8 - 13, 8 + 13)));
    ASSERT_TRUE(waitUntil([&] {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("nb-shots");
    }, 10000)) << "the picked notebook was not stored";

    QFile picture(home + "/handed.png");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    QByteArray bytes("\x89PNG\r\n\x1a\n");
    for (int i = 0; i < 5000; ++i)
        bytes += char(i * 31 % 251);
    picture.write(bytes);
    picture.close();
    EXPECT_EQ(program.runOnce({"--upload", picture.fileName()}), 0);
    ASSERT_TRUE(waitUntil([&] { return !fake.notes().isEmpty() && !fake.shareKey(fake.notes()[0].guid).isEmpty(); },
                          20000))
        << errors().toStdString();
    const auto note = fake.notes()[0];
    EXPECT_EQ(note.notebookGuid, "nb-shots");
    EXPECT_EQ(note.body, bytes);
    EXPECT_TRUE(note.hashOk);
    const QString type = note.mime.isEmpty() ? QStringLiteral("application/octet-stream") : note.mime;
    EXPECT_EQ(note.content, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE en-note SYSTEM "
                            "\"http://xml.evernote.com/pub/enml2.dtd\"><en-note><en-media type=\""
                                + type + "\" hash=\""
                                + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + "\"/></en-note>");
    const QString link = fake.shareLink(note.guid);
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == link.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString() << " want " << link.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(written().contains(fake.authToken().toUtf8())) << "the token left the keyring";
    EXPECT_EQ(homeFilesHolding(fake.authToken()), QStringList());
}

TEST_F(EvernoteSmokeTest, CancelOnTheSignInWindowEndsTheSignInOnTheTrayMenuToo)
{
    // The user reads Evernote's authorisation page, then cancels the sign-in window instead.
    fake.set("holdSignIn", true);
    writeSettings();
    startInTray();
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(click(QPoint(118 + 21 + 186, 64 + 37 + 107)));
    ASSERT_TRUE(waitUntil([&] { return menuLabels().value(0) == "Signing in"; }, 10000))
        << menuLabels().join(" | ").toStdString();
    const auto sheet = program.waitForWindow("Sign in");
    ASSERT_TRUE(sheet) << errors().toStdString();
    // Cancel sits in the window's bottom right corner.
    const QRect area = TavrilenProgram::clientArea(sheet->id);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(area.right() - 20 - 30),
                                            QString::number(area.bottom() - 16 - 10), "sleep", "0.2", "click", "1"}),
              0);
    EXPECT_TRUE(waitUntil([&] { return !program.waitForWindow("Sign in", 0); }, 10000)) << "the sign-in window stayed";
    EXPECT_TRUE(waitUntil([&] { return menuLabels().value(0) != "Signing in"; }, 10000))
        << "the tray still shows the cancelled sign-in: " << menuLabels().join(" | ").toStdString();
    // The held authorisation page may answer now: nothing waits for it.
    fake.set("holdSignIn", QJsonValue());
    fake.release();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(EvernoteSmokeTest, AnUploadOverTheMonthlyLimitIsToldToTheUserAndTheNextOneStillGoesThrough)
{
    writeSettings();
    // Signed in earlier: the account in the settings, the token in the keyring.
    auto account = settings->accounts()->evernote();
    account->setIsNull(false);
    ASSERT_TRUE(account->setDisplayName(FakeEvernote::username).ok());
    ASSERT_TRUE(account->setToken(fake.authToken()).ok());
    account->setUserId(FakeEvernote::userId);
    account->setShard(fake.prefix());
    settings->flushSettings();
    NotificationWatch notifications;
    ASSERT_TRUE(notifications.start());
    startInTray();
    fake.set("uploadLimit", true);
    QFile first(home + "/over.png");
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("first bytes");
    first.close();
    EXPECT_EQ(program.runOnce({"--upload", first.fileName()}), 0);
    EXPECT_TRUE(notifications.waitFor("Reached monthly upload limit for the Evernote service.", 20000))
        << notifications.describe().toStdString();
    EXPECT_TRUE(fake.notes().isEmpty());
    fake.set("uploadLimit", QJsonValue());
    QFile second(home + "/next.png");
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write("second bytes");
    second.close();
    EXPECT_EQ(program.runOnce({"--upload", second.fileName()}), 0);
    ASSERT_TRUE(waitUntil([&] { return !fake.notes().isEmpty() && !fake.shareKey(fake.notes()[0].guid).isEmpty(); },
                          20000))
        << errors().toStdString();
    EXPECT_EQ(fake.notes()[0].body, "second bytes");
    const QString link = fake.shareLink(fake.notes()[0].guid);
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == link.toUtf8(); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_TRUE(errors().contains("EDAMUserException")) << errors().toStdString();
}

} // namespace evernote_smoke_test
