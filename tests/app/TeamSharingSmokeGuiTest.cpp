// The shipped program adding a team-sharing account: "tavrilen --action SlackSignIn" asks the
// (fake) team-sharing service to start a Slack sign-in, the page opens in the (stub) browser,
// whose redirect comes back through the program's URL scheme as a later start's argument; the
// service's token lands in the desktop's keyring and the account in settings.json, without its
// token. A redirect carrying another state is refused.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeZemla.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

using namespace tavrilen::test;

const FakeZemla::Team acme{"T1", "Acme", "ada", "U1", "ada@acme.example", "Ada Lovelace", {}};

class TeamSharingSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "secret-tool is needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        // The desktop's keyring outlives a test: no team-sharing token of an earlier one stays.
        secretTool({"clear", "service", "Zemla keychain : Slack"});
        ASSERT_TRUE(server.isRunning());
        zemla.setSignInTeam(acme);
        qputenv("TAVRILEN_ENDPOINTS", HttpsFake::writeEndpointsFile(home + "/endpoints", zemla.endpoints()).toUtf8());
        // The desktop's URL opener is the stub browser; what it cannot show goes to the program,
        // as its desktop entry would have it.
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
    }
    void TearDown() override
    {
        EXPECT_EQ(zemla.problems(), QStringList());
        qunsetenv("TAVRILEN_ENDPOINTS");
    }
    static QString storedToken() { return secretTool({"lookup", "service", "Zemla keychain : Slack", "account", "adaT1"}).trimmed(); }
    QString errors() const { return TavrilenProgram::logNames("error.log").join(", "); }

    HttpsFake server;
    FakeZemla zemla{server};
};

TEST_F(TeamSharingSmokeTest, ASlackSignInThroughTheBrowserPutsTheTokenInTheKeyringAndTheAccountInTheSettings)
{
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "SlackSignIn"}), 0);
    ASSERT_TRUE(waitUntil([] { return !storedToken().isEmpty(); }, 30000))
        << "no token in the keyring; errors: " << errors().toStdString();
    EXPECT_EQ(storedToken(), FakeZemla::tokenFor("T1"));
    ASSERT_EQ(zemla.finalSteps().size(), 1);
    EXPECT_EQ(zemla.finalSteps()[0].value("device").toObject().value("os").toObject().value("type").toString(), "linux");

    EXPECT_TRUE(program.quitFromMenu());
    QFile settings(TRFolders::settingsDir() + "/settings.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_TRUE(written.contains("\"TeamID\": \"T1\"") || written.contains("\"TeamID\":\"T1\"")) << written.toStdString();
    EXPECT_FALSE(written.contains("tok/en")) << "the token reached settings.json";
}

TEST_F(TeamSharingSmokeTest, ARedirectWithAForeignStateAddsNoAccount)
{
    zemla.setReturnedState("forged");
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "SlackSignIn"}), 0);
    // The browser came back to the program, which refused the answer.
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile log(home + "/browser.log");
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("tavrilen://slack-auth");
        },
        30000));
    ASSERT_TRUE(waitUntil([] { return TavrilenProgram::logNames("error.log").join(",").contains("Slack sign-in"); }, 20000))
        << "errors: " << errors().toStdString();
    EXPECT_TRUE(zemla.finalSteps().isEmpty());
    EXPECT_TRUE(storedToken().isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingSmokeTest, TheSignInShowsInTheTrayAndCancelThereEndsIt)
{
    zemla.setStartDelay(15000);
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "SlackSignIn"}), 0);
    // The team-sharing queue's progress is the tray menu's progress line.
    ASSERT_TRUE(waitUntil([&] { return menuLabels().value(0) == "Signing in"; }, 10000))
        << menuLabels().join(" | ").toStdString();
    // The progress line shows as the request is made; Cancel comes once the service holds it, so
    // what follows is a cancel of a request under way (before that, nothing would reach it).
    ASSERT_TRUE(waitUntil([&] { return zemla.startRequests() == 1; }, 10000)) << zemla.startRequests();
    ASSERT_TRUE(program.clickMenuItem("Cancel"));
    ASSERT_TRUE(waitUntil([&] { return menuLabels().value(0) != "Signing in"; }, 10000));
    server.release();
    runEventsFor(1500);
    EXPECT_EQ(zemla.startRequests(), 1);
    EXPECT_TRUE(zemla.finalSteps().isEmpty());
    QFile log(home + "/browser.log");
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) && log.readAll().contains("/slack/authorize"))
        << "the sign-in page opened after the sign-in was cancelled";
    EXPECT_TRUE(storedToken().isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
