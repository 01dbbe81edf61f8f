// The shipped program signing in to the maker's service and uploading right after, driven from
// outside: the capture's upload asks for a sign-in, the login window opens, the user registers
// and signs in with the new account, signs in with an account made before, or signs in through
// Facebook in a (stub) browser whose redirect comes back as a later start's argument over the
// single-instance channel; the token lands in the desktop's keyring, and the next capture's
// upload goes through against the maker's fakes.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeMakerSignIn.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace tavrilen::test;

const QString mail = QStringLiteral("ada@example.com");

class SignInSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty()
            || QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "xdotool, xclip and secret-tool are needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        auto entries = api.endpoints();
        entries.insert(signIn.endpoints());
        qputenv("TAVRILEN_ENDPOINTS", HttpsFake::writeEndpointsFile(home + "/endpoints", entries).toUtf8());
        // The desktop's URL opener is the stub browser; what it cannot show goes to the program,
        // as its desktop entry would have it.
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
        // After a capture: upload, and copy the link.
        ASSERT_TRUE(TavrilenProgram::writeSettings(
            {{"General", QJsonObject{{"after screenshot", 2}, {"after upload", 1}, {"open in browser", false}}}}));
    }
    void TearDown() override
    {
        EXPECT_EQ(api.problems(), QStringList());
        EXPECT_EQ(signIn.problems(), QStringList());
        qunsetenv("TAVRILEN_ENDPOINTS");
    }
    // The shown X window with that title, if there is one.
    static QString visibleWindow(const QString& title)
    {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--name", title});
        search.waitForFinished(5000);
        return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
    }
    // The same, once it shows.
    static QString waitForWindow(const QString& title)
    {
        QString id;
        waitUntil([&] { return !(id = visibleWindow(title)).isEmpty(); }, 20000);
        return id;
    }
    static void xdotool(const QStringList& arguments) { QProcess::execute("xdotool", arguments); }
    QString errors() const { return TavrilenProgram::logNames("error.log").join(", "); }
    // The files the program wrote that a secret must never reach: its logs and settings.json.
    static QStringList filesHolding(const QStringList& secrets)
    {
        QStringList found;
        for (const QString& path : {TRFolders::stateDir() + "/activity.log", TRFolders::stateDir() + "/error.log",
                                    TRFolders::settingsDir() + "/settings.json"}) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            for (const QString& secret : secrets)
                if (text.contains(secret.toUtf8()) || text.contains(QUrl::toPercentEncoding(secret)))
                    found << path;
        }
        return found;
    }
    // A capture, uploaded; true once the fake has it and the link is on the clipboard.
    bool captureIsUploaded(int count)
    {
        return TavrilenProgram::pressKeys("ctrl+alt+6") && uploaded(count);
    }
    // The fake holds that many files, the newest one's link on the clipboard.
    bool uploaded(int count)
    {
        if (!waitUntil([&] { return api.files().size() == count; }, 30000))
            return false;
        return waitUntil(
            [&] {
                return QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING"))
                    .endsWith("/file/" + api.files().last().fileId);
            },
            10000);
    }

    HttpsFake server;
    FakeMakerApi api{server, FakeMakerSignIn::tokenFor(mail)};
    FakeMakerSignIn signIn{server};
};

TEST_F(SignInSmokeTest, AnUploadAsksForASignInAndGoesUpOnceSignedInAsTheNextOneDoes)
{
    signIn.addAccount(mail, {"s3cret-pass", "Ada", "u42", {}});
    startInTray();
    // Signed out: the capture's upload opens the login window instead.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString window = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(window.isEmpty()) << "no login window; errors: " << errors().toStdString();
    EXPECT_TRUE(api.files().isEmpty());

    xdotool({"windowactivate", "--sync", window});
    // The e-mail field has the caret; Tab leads to the password, Return signs in.
    xdotool({"type", "--delay", "20", mail});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "s3cret-pass"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil(
        [] {
            return !secretTool({"lookup", "service", "Tavrilen", "account", "Ada"}).isEmpty();
        },
        20000))
        << "the token is not in the keyring; errors: " << errors().toStdString();
    EXPECT_EQ(secretTool({"lookup", "service", "Tavrilen", "account", "Ada"}).trimmed(),
              FakeMakerSignIn::tokenFor(mail));
    EXPECT_TRUE(waitUntil([] { return visibleWindow("Tavrilen Login").isEmpty(); }, 10000)) << "the window stayed";

    // The capture that asked for the sign-in waited for it, and goes up once.
    ASSERT_TRUE(uploaded(1)) << "errors: " << errors().toStdString();
    EXPECT_EQ(api.files()[0].query.value("access_token").toString(), FakeMakerSignIn::tokenFor(mail));
    ASSERT_TRUE(captureIsUploaded(2)) << "errors: " << errors().toStdString();
    EXPECT_EQ(api.files()[1].query.value("access_token").toString(), FakeMakerSignIn::tokenFor(mail));
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_TRUE(QFile::exists(TRFolders::settingsDir() + "/settings.json"));
    EXPECT_EQ(filesHolding({FakeMakerSignIn::tokenFor(mail), "s3cret-pass"}), QStringList());
}

TEST_F(SignInSmokeTest, ANewUserRegistersAndThenSignsInWithTheNewAccount)
{
    const QString newbie = QStringLiteral("newbie@mail.example.org");
    api.setToken(FakeMakerSignIn::tokenFor(newbie));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString window = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(window.isEmpty()) << "no login window; errors: " << errors().toStdString();
    xdotool({"windowactivate", "--sync", window});
    // Window coordinates of the form on the right: the Register tab, then the registration
    // form's user name, e-mail and password fields.
    const auto clickAt = [&](int x, int y) {
        xdotool({"mousemove", "--sync", "--window", window, QString::number(x), QString::number(y), "click", "1"});
    };
    clickAt(496, 137);
    clickAt(572, 187);
    xdotool({"type", "--delay", "20", "Newbie"});
    clickAt(572, 225);
    xdotool({"type", "--delay", "20", newbie});
    clickAt(572, 262);
    xdotool({"type", "--delay", "20", "n3w-pass-word"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return signIn.registrations().size() == 1; }, 20000))
        << "nothing registered; errors: " << errors().toStdString();
    EXPECT_EQ(signIn.registrations()[0],
              QJsonObject({{"mail", newbie}, {"pass", "n3w-pass-word"}, {"name", "Newbie"}}));
    // The confirmation shows over the login window; Escape answers it "later".
    QString dialog;
    ASSERT_TRUE(waitUntil(
        [&] {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--name", "Tavrilen Login"});
            search.waitForFinished(5000);
            for (const QString& id : QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
                if (id != window)
                    dialog = id;
            return !dialog.isEmpty();
        },
        20000))
        << "no confirmation";
    EXPECT_TRUE(secretTool({"lookup", "service", "Tavrilen", "account", "Newbie"}).isEmpty());
    xdotool({"windowactivate", "--sync", dialog});
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return visibleWindow("Tavrilen Login") == window; }, 10000));

    // The form turned to signing in and kept what was typed: the Sign-in button signs in.
    clickAt(573, 273);
    ASSERT_TRUE(waitUntil(
        [] {
            return !secretTool({"lookup", "service", "Tavrilen", "account", "Newbie"}).isEmpty();
        },
        20000))
        << "not signed in; errors: " << errors().toStdString();
    ASSERT_EQ(signIn.logins().size(), 1);
    EXPECT_EQ(signIn.logins()[0].value("mail").toString(), newbie);
    EXPECT_EQ(secretTool({"lookup", "service", "Tavrilen", "account", "Newbie"}).trimmed(),
              FakeMakerSignIn::tokenFor(newbie));
    ASSERT_TRUE(uploaded(1)) << "the capture that asked for the sign-in; errors: " << errors().toStdString();
    ASSERT_TRUE(captureIsUploaded(2)) << "errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_EQ(filesHolding({FakeMakerSignIn::tokenFor(newbie), "n3w-pass-word"}), QStringList());
}

TEST_F(SignInSmokeTest, FacebookSignInCompletesThroughTheBrowserAndTheURLSchemeHandOver)
{
    const QString zoe = QStringLiteral("zoe@example.com");
    signIn.setFacebookUser(zoe, {QString(), "Zoe", "fb-9", {}});
    api.setToken(FakeMakerSignIn::tokenFor(zoe));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString window = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(window.isEmpty()) << "no login window; errors: " << errors().toStdString();
    // The Facebook button: at the foot of the form on the right (window coordinates).
    xdotool({"mousemove", "--sync", "--window", window, "572", "438", "click", "1"});
    ASSERT_TRUE(waitUntil(
        [] {
            return !secretTool({"lookup", "service", "Tavrilen", "account", "Zoe"}).isEmpty();
        },
        30000))
        << "not signed in; errors: " << errors().toStdString();
    EXPECT_EQ(signIn.tokenExchanges().size(), 1);
    // The browser went through Facebook's dialog and the maker's page to the program's scheme.
    QFile log(home + "/browser.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList visited = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(visited.size(), 3) << visited.join(" ").toStdString();
    EXPECT_TRUE(visited[0].contains("/dialog/oauth?client_id="));
    EXPECT_TRUE(visited[1].contains("/functions/auth/app.php?"));
    EXPECT_TRUE(visited[2].startsWith("fb"));
    EXPECT_TRUE(waitUntil([] { return visibleWindow("Sign in").isEmpty(); }, 10000)) << "the sign-in window stayed";

    ASSERT_TRUE(uploaded(1)) << "the capture that asked for the sign-in; errors: " << errors().toStdString();
    EXPECT_EQ(api.files()[0].query.value("access_token").toString(), FakeMakerSignIn::tokenFor(zoe));
    ASSERT_TRUE(captureIsUploaded(2)) << "errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_EQ(filesHolding({FakeMakerSignIn::tokenFor(zoe), signIn.states().value(0)}), QStringList());
}

TEST_F(SignInSmokeTest, ClosingTheLoginWindowKeepsTheCaptureOnTheClipboardAndInTheSaveFolderAndSaysSo)
{
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString window = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(window.isEmpty()) << "no login window; errors: " << errors().toStdString();
    // Something else on the clipboard meanwhile: what the program puts there afterwards counts.
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-i"});
    xclip.write("something else");
    xclip.closeWriteChannel();
    ASSERT_TRUE(xclip.waitForFinished(5000));
    ASSERT_TRUE(waitUntil([] { return TavrilenProgram::clipboard("UTF8_STRING") == "something else"; }, 5000));

    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", "alt+F4"});
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Tavrilen Login").isEmpty(); }, 10000)) << "the window stayed";
    EXPECT_TRUE(notices.waitFor("Not signed in: the capture was not uploaded")) << notices.describe().toStdString();
    const QStringList kept = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(kept.size(), 1) << "errors: " << errors().toStdString();
    const QSize screen = QImage(kept[0]).size();
    EXPECT_FALSE(screen.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return QImage::fromData(TavrilenProgram::clipboard("image/png")).size() == screen; },
                          10000));
    EXPECT_TRUE(api.files().isEmpty());

    // The next capture asks again, and is kept again when the user closes the window; the kept
    // ones are not sent.
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString again = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(again.isEmpty());
    xdotool({"windowactivate", "--sync", again});
    xdotool({"key", "alt+F4"});
    EXPECT_TRUE(notices.waitFor("Not signed in: the capture was not uploaded")) << notices.describe().toStdString();
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 2).size(), 2);
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_TRUE(api.files().isEmpty());
}

TEST_F(SignInSmokeTest, WithAlwaysSaveOnTheCaptureThatWaitedForTheLoginIsKeptOnce)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 2}, {"after upload", 1}, {"open in browser", false}}},
         {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString window = waitForWindow("Tavrilen Login");
    ASSERT_FALSE(window.isEmpty()) << "no login window; errors: " << errors().toStdString();
    // "Always Save" kept the capture as it was taken.
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(saved.size(), 1) << "errors: " << errors().toStdString();
    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", "alt+F4"});
    // The notice names the file "Always Save" wrote, and no second copy appears.
    EXPECT_TRUE(notices.waitFor("saved as " + saved[0])) << notices.describe().toStdString();
    EXPECT_EQ(QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files),
              QStringList{QFileInfo(saved[0]).fileName()});
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_TRUE(api.files().isEmpty());
}

TEST_F(SignInSmokeTest, QuittingWithTheLoginWindowOpenEndsTheProgramAndKeepsTheCaptureThatWaited)
{
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_FALSE(waitForWindow("Tavrilen Login").isEmpty()) << "no login window; errors: " << errors().toStdString();
    // Quit from the tray menu with the window still open: the program ends, and the capture
    // that waited for the sign-in is in the save folder.
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    EXPECT_TRUE(api.files().isEmpty());
}

} // namespace
