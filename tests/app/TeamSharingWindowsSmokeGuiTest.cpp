// The shipped program's team-sharing windows, driven as a user drives them: the editor's export
// menu offers the signed-in teams; a team opens the export-to-team window on its channels, and a
// channel (clicked, or found by typing in the filter) receives the image at the (fake) service,
// whose page link lands on the clipboard. The Account pane's "Team" tab lists the accounts,
// makes one the default, signs one out after a question (its token leaves the keyring) and adds
// one through the Slack sign-in in the browser.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeDesktopPortal.h"
#include "support/FakeZemla.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/TestMovies.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

namespace team_sharing_windows_smoke {

using namespace tavrilen::test;
using tavrilen::test::TestMovies;

QJsonObject channel(const QString& id, const QString& name)
{
    return QJsonObject{{"id", id},          {"name", name},    {"type", "channel"}, {"is_starred", false},
                       {"is_muted", false}, {"is_mpim", false}};
}

FakeZemla::Team acmeTeam()
{
    return {"T1",
            "Acme",
            "ada",
            "U1",
            "ada@acme.example",
            "Ada Lovelace",
            QJsonArray{channel("C1", "general"), channel("C2", "random"), channel("C3", "gen-team")}};
}
FakeZemla::Team betaTeam()
{
    return {"T2", "Beta", "bob", "U2", "bob@beta.example", "Bob Beta", QJsonArray{channel("C9", "beta-news")}};
}

// Every object of the settings file that holds a "TeamID": the team-sharing accounts written.
void collectAccounts(const QJsonValue& value, QList<QJsonObject>& found)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.contains("TeamID"))
            found << object;
        for (const QJsonValue& child : object)
            collectAccounts(child, found);
    } else if (value.isArray()) {
        for (const QJsonValue& child : value.toArray())
            collectAccounts(child, found);
    }
}

// A dark desktop for the program: the test's own settings portal when it can take the portal's
// name; otherwise (the desktop's own portal was started by an earlier program on this bus) that
// portal is told through the desktop's settings, which are put back afterwards.
class DarkDesktop {
public:
    DarkDesktop()
        : m_portal(1)
    {
        m_own = m_portal.start();
        if (!m_own)
            m_set
                = QProcess::execute("gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"})
                  == 0;
    }
    ~DarkDesktop()
    {
        if (m_set)
            QProcess::execute("gsettings", {"reset", "org.gnome.desktop.interface", "color-scheme"});
    }
    bool ready() const { return m_own || m_set; }

private:
    FakeDesktopPortal m_portal;
    bool m_own = false;
    bool m_set = false;
};

class TeamSharingWindowsSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "secret-tool is needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        secretTool({"clear", "service", "Zemla keychain : Slack"});
        ASSERT_TRUE(server.isRunning());
        qputenv("TAVRILEN_ENDPOINTS", HttpsFake::writeEndpointsFile(home + "/endpoints", zemla.endpoints()).toUtf8());
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
#ifdef TAVRILEN_TEST_ARTIFACTS
        QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
#endif
    }
    void TearDown() override
    {
        EXPECT_EQ(zemla.problems(), QStringList());
        secretTool({"clear", "service", "Zemla keychain : Slack"});
        qunsetenv("TAVRILEN_ENDPOINTS");
    }
    static QString token(const QString& account)
    {
        return secretTool({"lookup", "service", "Zemla keychain : Slack", "account", account}).trimmed();
    }
    static QString errors()
    {
        return TavrilenProgram::logNames("error.log").join(", ");
    }
    // How many notifications the desktop's daemon (dunst) shows.
    static int shownByTheDaemon()
    {
        QProcess count;
        count.start("dunstctl", {"count", "displayed"});
        if (!count.waitForFinished(5000))
            return 0;
        return count.readAllStandardOutput().trimmed().toInt();
    }
    static bool xdotool(const QStringList& arguments)
    {
        return QProcess::execute("xdotool", arguments) == 0;
    }
    static bool click(const QPoint& at)
    {
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.3", "click", "1"});
    }
    static bool clickIn(const TavrilenProgram::Window& window, const QPoint& at)
    {
        return xdotool({"mousemove", "--window", window.id, QString::number(at.x()), QString::number(at.y()), "sleep",
                        "0.3", "click", "1"});
    }
    static void keep(const QImage& image, const QString& name)
    {
#ifdef TAVRILEN_TEST_ARTIFACTS
        image.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/" + name + ".png");
#else
        Q_UNUSED(image);
        Q_UNUSED(name);
#endif
    }
    static QImage grab(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage shot(const TavrilenProgram::Window& window)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(WId(window.id.toULongLong()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // A Slack sign-in through the browser, as "tavrilen --action SlackSignIn" starts it.
    bool signIn(const FakeZemla::Team& team)
    {
        zemla.setSignInTeam(team);
        if (program.runOnce({"--action", "SlackSignIn"}) != 0)
            return false;
        return waitUntil([&] { return !token(team.userName + team.id).isEmpty(); }, 30000);
    }
    QStringList ids() const
    {
        QStringList found;
        for (const auto& window : program.windows())
            found << window.id;
        return found;
    }
    // A window that was not there before.
    std::optional<TavrilenProgram::Window> newWindow(const QStringList& before, int timeoutMs = 10000) const
    {
        std::optional<TavrilenProgram::Window> shown;
        waitUntil(
            [&] {
                for (const auto& window : program.windows())
                    if (!before.contains(window.id))
                        shown = window;
                return shown.has_value();
            },
            timeoutMs);
        return shown;
    }
    // A white picture opened in the editor, titled by its name.
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title)
    {
        QImage white(240, 160, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = home + "/" + title + ".png";
        if (!white.save(path, "PNG") || program.runOnce({path}) != 0)
            return std::nullopt;
        return program.waitForWindow(title);
    }
    // The editor's export menu, opened with the arrow beside the upload button (37 points from
    // the right edge of the drawn title bar), and its top row's centre: the last team signed in.
    std::optional<TavrilenProgram::Window> openExportMenu(const TavrilenProgram::Window& editor)
    {
        const QRect client = TavrilenProgram::clientArea(editor.id);
        const QStringList before = ids();
        if (!xdotool({"windowactivate", "--sync", editor.id}))
            return std::nullopt;
        runEventsFor(300);
        if (!click(client.topLeft() + QPoint(client.width() - 37 + 14, 16)))
            return std::nullopt;
        return newWindow(before);
    }
    // From the export menu's top row (the team) to the export-to-team window.
    std::optional<TavrilenProgram::Window> pickTeam(const TavrilenProgram::Window& menu)
    {
        const QRect area = TavrilenProgram::clientArea(menu.id);
        if (!click(area.topLeft() + QPoint(area.width() / 2, 10 + 9)))
            return std::nullopt;
        auto window = program.waitForWindow("Share to team");
        // The channels come from the service and the pane slides in.
        runEventsFor(1500);
        return window;
    }
    QString browserLog() const
    {
        QFile log(home + "/browser.log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    bool browserVisited(const QString& address) const
    {
        return browserLog().split('\n').contains(address);
    }
    QString siteLink(const QString& fileId) const
    {
        return zemla.endpoints().value("zemla.site").toString() + "/file/" + fileId;
    }
    // The settings file's team-sharing accounts, as written.
    static QList<QJsonObject> writtenAccounts()
    {
        QFile settings(TRFolders::settingsDir() + "/settings.json");
        QList<QJsonObject> found;
        if (settings.open(QIODevice::ReadOnly))
            collectAccounts(QJsonDocument::fromJson(settings.readAll()).object(), found);
        return found;
    }
    static QString faveOf(const QString& team)
    {
        for (const QJsonObject& account : writtenAccounts())
            if (account.value("TeamID").toString() == team)
                return account.value("isFave").toString();
        return {};
    }
    // The preferences window at its Account pane's "Team" tab.
    std::optional<TavrilenProgram::Window> openTeamTab()
    {
        if (!program.clickMenuItem("Preferences…"))
            return std::nullopt;
        auto window = program.waitForWindow("Tavrilen | General");
        if (!window)
            return std::nullopt;
        // The toolbar's sixth button.
        if (!clickIn(*window, QPoint(8 + 5 * 74 + 36, 32)))
            return std::nullopt;
        window = program.waitForWindow("Tavrilen | Account");
        if (!window)
            return std::nullopt;
        runEventsFor(500);
        // The tabs sit at the pane's bottom right: "Team" is the right one.
        if (!clickIn(*window, QPoint(window->geometry.width() - 8 - 18, window->geometry.height() - 2 - 10)))
            return std::nullopt;
        runEventsFor(700);
        return program.waitForWindow("Tavrilen | Account");
    }
    // Rows of the team tab, in window points: the star and the cross of the row k from the top.
    static QPoint starOf(int k)
    {
        return QPoint(118 + 60 + 34 + 310 - 27, 64 + 50 + 1 + 50 * k + 11);
    }
    static QPoint crossOf(int k)
    {
        return QPoint(118 + 60 + 34 + 310 - 11, 64 + 50 + 1 + 50 * k + 11);
    }
    static QPoint addAccountLink()
    {
        return QPoint(118 + 60 + 34 + 40, 64 + 27 + 9);
    }

    HttpsFake server;
    FakeZemla zemla{server};
};

TEST_F(TeamSharingWindowsSmokeTest, AChannelPickedFromTheEditorsExportMenuGetsTheImageAndItsLinkGoesToTheClipboard)
{
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto editor = openInEditor("Team smoke");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    keep(grab(TavrilenProgram::clientArea(menu->id)), "smoke-team-export-menu-light");
    const auto window = pickTeam(*menu);
    ASSERT_TRUE(window.has_value()) << "no export-to-team window; errors: " << errors().toStdString();
    const QRect area = TavrilenProgram::clientArea(window->id);
    EXPECT_EQ(area.size(), QSize(225, 222));
    const QImage pane = grab(area);
    keep(pane, "smoke-team-export-window-light");
    // A light window: its list area is white.
    EXPECT_GT(QColor(pane.pixel(200, 200)).lightness(), 200);
    // The channels are listed by name: gen-team, general, random; the second row is picked.
    ASSERT_TRUE(click(area.topLeft() + QPoint(100, 68 + 34 + 17)));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    const FakeZemla::Upload upload = zemla.uploads()[0];
    EXPECT_TRUE(upload.fields.value("destinations").contains("C1"))
        << upload.fields.value("destinations").toStdString();
    EXPECT_EQ(upload.fields.value("token"), FakeZemla::tokenFor("T1"));
    const QImage sent = QImage::fromData(upload.file);
    EXPECT_EQ(sent.size(), QSize(240, 160)) << "the editor's image reached the service";
    ASSERT_TRUE(
        waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == siteLink(upload.fileId).toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    // "Open in browser" is on by default: the file's page opens in the browser.
    EXPECT_TRUE(waitUntil([&] { return browserVisited(siteLink(upload.fileId)); }, 10000))
        << browserLog().toStdString();
    EXPECT_FALSE(program.waitForWindow("Share to team", 500).has_value()) << "the window stayed after the choice";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, AChannelUploadThatCopiesNothingLeavesTheClipboardAndShowsItsNotification)
{
    // "After upload": copy nothing; neither the browser nor Slack opens.
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after upload", 0}, {"open in browser", false}, {"open in slack", false}}}}));
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto editor = openInEditor("Team quiet");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    // Something of the user's on the clipboard, which the upload must leave there.
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-i"});
    xclip.write("the user's own text");
    xclip.closeWriteChannel();
    ASSERT_TRUE(xclip.waitForFinished(5000));
    ASSERT_TRUE(waitUntil([] { return TavrilenProgram::clipboard("UTF8_STRING") == "the user's own text"; }, 5000));
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    const auto window = pickTeam(*menu);
    ASSERT_TRUE(window.has_value()) << "no export-to-team window; errors: " << errors().toStdString();
    const QRect area = TavrilenProgram::clientArea(window->id);
    // The second row: "general".
    ASSERT_TRUE(click(area.topLeft() + QPoint(100, 68 + 34 + 17)));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    EXPECT_TRUE(notices.waitFor("#general (Acme)", 10000)) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("Shared to")) << notices.describe().toStdString();
    EXPECT_FALSE(notices.contains("The link is on the clipboard")) << notices.describe().toStdString();
    EXPECT_EQ(TavrilenProgram::clipboard("UTF8_STRING"), "the user's own text");
    EXPECT_FALSE(browserVisited(siteLink(zemla.uploads()[0].fileId))) << browserLog().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// Under the team rows, the default destination: the default team's cloud.
TEST_F(TeamSharingWindowsSmokeTest, TheDefaultDestinationOfTheExportMenuSendsToTheDefaultTeamsCloud)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"open in browser", false}}}}));
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto editor = openInEditor("Team default");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    const QRect area = TavrilenProgram::clientArea(menu->id);
    keep(grab(area), "smoke-team-export-menu-default-light");
    // The second row, 24 points under the team's.
    ASSERT_TRUE(click(area.topLeft() + QPoint(area.width() / 2, 10 + 9 + 24)));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    const FakeZemla::Upload upload = zemla.uploads()[0];
    EXPECT_EQ(upload.fields.value("destinations"), "{\"slack\":[\"T1\"]}") << "not the team's cloud";
    EXPECT_EQ(QImage::fromData(upload.file).size(), QSize(240, 160));
    EXPECT_TRUE(notices.waitFor("Acme team cloud", 10000)) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("Uploaded to")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// The pop-up's team list leads to the team accounts: a click on an account asks before signing
// it out there, and "Yes" takes it out of the settings and its token out of the keyring.
TEST_F(TeamSharingWindowsSmokeTest, TheTeamAccountsFromThePopUpSignATeamOutAfterTheQuestion)
{
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto editor = openInEditor("Team accounts");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    const auto window = pickTeam(*menu);
    ASSERT_TRUE(window.has_value()) << "no export-to-team window; errors: " << errors().toStdString();
    const QRect area = TavrilenProgram::clientArea(window->id);
    // The back row, then the "Accounts…" button that slides in under the team list.
    ASSERT_TRUE(click(area.topLeft() + QPoint(100, 17)));
    // Both of its ends in place: the slide is over.
    const QPoint button(112, 222 - 12 - 6);
    const auto blue
        = [&](const QImage& image, int x) { return QColor(image.pixel(x, button.y())) == QColor(0x4c, 0x81, 0xff); };
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage now = grab(area);
            return blue(now, 16) && blue(now, 225 - 16);
        },
        5000))
        << "no accounts button under the team list";
    keep(grab(area), "smoke-team-export-window-teams-light");
    ASSERT_TRUE(click(area.topLeft() + button));
    const auto accounts = program.waitForWindow("Team accounts", 10000);
    ASSERT_TRUE(accounts.has_value()) << "no team accounts window; errors: " << errors().toStdString();
    keep(shot(*accounts), "smoke-team-accounts-light");
    ASSERT_EQ(writtenAccounts().size(), 1);
    // The one account's button: the list stands right of the 150-point service column.
    ASSERT_TRUE(clickIn(*accounts, QPoint(150 + 205, 16 + 20)));
    const auto question = program.waitForWindow("Tavrilen");
    ASSERT_TRUE(question.has_value()) << "no sign-out question";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", question->id, "key", "y"}));
    ASSERT_TRUE(waitUntil([&] { return writtenAccounts().isEmpty(); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return token("adaT1").isEmpty(); }, 5000)) << "the token stayed in the keyring";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, TypingInTheFilterNarrowsTheChannelsOnADarkDesktop)
{
    const DarkDesktop dark;
    ASSERT_TRUE(dark.ready()) << "the desktop cannot be made dark";
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto editor = openInEditor("Team filter");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const auto menu = openExportMenu(*editor);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    keep(grab(TavrilenProgram::clientArea(menu->id)), "smoke-team-export-menu-dark");
    const auto window = pickTeam(*menu);
    ASSERT_TRUE(window.has_value()) << "no export-to-team window; errors: " << errors().toStdString();
    const QRect area = TavrilenProgram::clientArea(window->id);
    const QImage all = grab(area);
    keep(all, "smoke-team-export-window-dark");
    EXPECT_LT(QColor(all.pixel(200, 200)).lightness(), 100) << "the window is drawn dark";
    // Typed with the keys: the list narrows to "random", the first row Down reaches.
    ASSERT_TRUE(xdotool({"type", "--delay", "60", "ran"}));
    runEventsFor(500);
    const QImage narrowed = grab(area);
    keep(narrowed, "smoke-team-export-window-filtered-dark");
    EXPECT_NE(narrowed, all);
    ASSERT_TRUE(xdotool({"key", "Down", "sleep", "0.2", "key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    EXPECT_TRUE(zemla.uploads()[0].fields.value("destinations").contains("C2"))
        << zemla.uploads()[0].fields.value("destinations").toStdString();

    // The Team tab is dark as well.
    const auto settings = openTeamTab();
    ASSERT_TRUE(settings.has_value()) << "errors: " << errors().toStdString();
    const QImage page = shot(*settings);
    keep(page, "smoke-team-settings-dark");
    EXPECT_LT(QColor(page.pixel(page.width() - 30, 300)).lightness(), 100) << "the page is drawn dark";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, TheTeamTabSetsTheDefaultAndSignsAnAccountOutAfterTheQuestion)
{
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    ASSERT_TRUE(signIn(betaTeam())) << "errors: " << errors().toStdString();
    const auto window = openTeamTab();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    keep(shot(*window), "smoke-team-settings-light");
    ASSERT_EQ(writtenAccounts().size(), 2);
    // The newest sign-in is the first row; the star of the second row (Acme) makes it the default.
    const QString first = writtenAccounts()[0].value("TeamID").toString();
    const QString second = writtenAccounts()[1].value("TeamID").toString();
    ASSERT_TRUE(clickIn(*window, starOf(1)));
    ASSERT_TRUE(waitUntil([&] { return faveOf(second) == "YES" && faveOf(first) == "NO"; }, 5000))
        << faveOf(first).toStdString() << " " << faveOf(second).toStdString();

    // The cross asks first; "No" keeps the account and its token.
    const QString firstAccount = writtenAccounts()[0].value("Username").toString() + first;
    ASSERT_TRUE(clickIn(*window, crossOf(0)));
    auto question = program.waitForWindow("Tavrilen");
    ASSERT_TRUE(question.has_value()) << "no sign-out question";
    keep(shot(*question), "smoke-team-settings-question-light");
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", question->id, "key", "n"}));
    runEventsFor(1000);
    EXPECT_EQ(writtenAccounts().size(), 2);
    EXPECT_FALSE(token(firstAccount).isEmpty());

    // "Yes" signs it out: gone from the settings and its token from the keyring.
    ASSERT_TRUE(clickIn(*window, crossOf(0)));
    question = program.waitForWindow("Tavrilen");
    ASSERT_TRUE(question.has_value()) << "no sign-out question";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", question->id, "key", "y"}));
    ASSERT_TRUE(waitUntil([&] { return writtenAccounts().size() == 1; }, 5000));
    EXPECT_EQ(writtenAccounts()[0].value("TeamID").toString(), second);
    EXPECT_TRUE(waitUntil([&] { return token(firstAccount).isEmpty(); }, 5000)) << "the token stayed in the keyring";
    EXPECT_FALSE(token(writtenAccounts()[0].value("Username").toString() + second).isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, SigningOutTheTeamOfUploadsAfterACaptureSaysSo)
{
    // After a capture the image goes to the default destination, whose team is Acme.
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 2}}}, {"slack team name", "T1"}}));
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    const auto window = openTeamTab();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    // The daemon shows nothing earlier: the notice is the one a click reaches.
    QProcess::execute("dunstctl", {"close-all"});
    ASSERT_TRUE(clickIn(*window, crossOf(0)));
    const auto question = program.waitForWindow("Tavrilen");
    ASSERT_TRUE(question.has_value()) << "no sign-out question";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", question->id, "key", "y"}));
    ASSERT_TRUE(notices.waitFor("Default team removed", 10000));
    EXPECT_TRUE(waitUntil([&] { return writtenAccounts().isEmpty(); }, 5000));
    EXPECT_TRUE(token("adaT1").isEmpty());
    // A click on the notification, in the desktop's notification daemon, leads to the General
    // pane, where the after-capture destination is chosen again.
    ASSERT_TRUE(waitUntil([] { return shownByTheDaemon() > 0; }, 5000)) << "the daemon shows no notification";
    ASSERT_EQ(QProcess::execute("dunstctl", {"action", "0"}), 0);
    EXPECT_TRUE(program.waitForWindow("Tavrilen | General", 10000).has_value())
        << "the click did not open the General pane";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, AddNewAccountOnTheTeamTabStartsTheSlackSignIn)
{
    startInTray();
    const auto window = openTeamTab();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    const QImage empty = shot(*window);
    keep(empty, "smoke-team-settings-empty-light");
    EXPECT_GT(QColor(empty.pixel(empty.width() - 30, 300)).lightness(), 160) << "the page is drawn light";
    zemla.setSignInTeam(acmeTeam());
    ASSERT_TRUE(clickIn(*window, addAccountLink()));
    // The sign-in page went to the browser, which came back to the program.
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile log(home + "/browser.log");
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("/slack/authorize");
        },
        30000))
        << "errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([] { return !token("adaT1").isEmpty(); }, 30000)) << "errors: " << errors().toStdString();
    EXPECT_EQ(zemla.startRequests(), 1);
    // The new account shows as the tab's first row.
    runEventsFor(1000);
    const QImage listed = shot(*window);
    keep(listed, "smoke-team-settings-account-light");
    EXPECT_NE(listed, empty);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TeamSharingWindowsSmokeTest, TheViewersExportMenuSendsTheMovieToTheChannelPicked)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    const QString movie = home + "/teamclip.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 3));
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto viewer = program.waitForWindow("teamclip", 15000);
    ASSERT_TRUE(viewer.has_value()) << "no viewer; errors: " << errors().toStdString();
    runEventsFor(500);
    // The export arrow stands 37 points from the right edge of the viewer's drawn title bar.
    const QRect client = TavrilenProgram::clientArea(viewer->id);
    const QStringList before = ids();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", viewer->id}));
    ASSERT_TRUE(click(client.topLeft() + QPoint(client.width() - 37 + 14, 3 + 12)));
    const auto menu = newWindow(before);
    ASSERT_TRUE(menu.has_value()) << "no export menu";
    const auto window = pickTeam(*menu);
    ASSERT_TRUE(window.has_value()) << "no export-to-team window; errors: " << errors().toStdString();
    const QRect area = TavrilenProgram::clientArea(window->id);
    // The third row: "random".
    ASSERT_TRUE(click(area.topLeft() + QPoint(100, 68 + 2 * 34 + 17)));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 30000)) << "errors: " << errors().toStdString();
    const FakeZemla::Upload upload = zemla.uploads()[0];
    EXPECT_TRUE(upload.fields.value("destinations").contains("C2"))
        << upload.fields.value("destinations").toStdString();
    EXPECT_EQ(upload.fields.value("mimetype"), "video/mp4");
    QFile sent(movie);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(upload.file, sent.readAll()) << "the movie as it is reached the service";
    EXPECT_TRUE(program.quitFromMenu());
}

// A window of the test that starts a drag of a file when pressed, as a file manager would.
class FileDragSource : public QWidget {
public:
    explicit FileDragSource(QString path)
        : m_path(std::move(path))
    {
        setWindowTitle("Team drag source");
        setGeometry(300, 300, 160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_path;
};

// Drags the source's file to the top edge, resting there until the zone opens in the screen's
// corner; then down onto its second channel row ("general": the channels come by name), under the
// editor row and the team's header. One run of the pointer: the drag holds this process until it
// ends, so the caller keeps the source alive until the file has arrived.
::testing::AssertionResult dropOnTheGeneralChannel(FileDragSource& source)
{
    source.show();
    if (!waitUntil([&] { return source.windowHandle() && source.windowHandle()->isExposed(); }, 10000))
        return ::testing::AssertionFailure() << "the window the file is dragged from did not show";
    const QPoint from = source.mapToGlobal(QPoint(80, 60));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint row(available.right() + 1 - 236 + 60, available.top() + 45 + 22 + 10);
    if (!tavrilen::test::dragOverTheTopEdgeOnto(from, row))
        return ::testing::AssertionFailure() << "the drag onto the channel could not be played";
    return ::testing::AssertionSuccess();
}

TEST_F(TeamSharingWindowsSmokeTest, AFileDroppedOnAChannelOfTheDropZoneGoesToThatChannel)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/board.png", "PNG"));
    QFile file(home + "/board.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    // The new team's channels are listed at once.
    ASSERT_TRUE(waitUntil([&] { return !zemla.listings().isEmpty(); }, 20000));
    runEventsFor(500);
    FileDragSource source(home + "/board.png");
    ASSERT_TRUE(dropOnTheGeneralChannel(source));
    ASSERT_TRUE(waitUntil([&] { return zemla.uploads().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    const FakeZemla::Upload upload = zemla.uploads()[0];
    EXPECT_TRUE(upload.fields.value("destinations").contains("C1"))
        << upload.fields.value("destinations").toStdString();
    EXPECT_EQ(upload.file, content);
    EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("UTF8_STRING") == siteLink(upload.fileId).toUtf8(); },
                          10000));
    EXPECT_TRUE(program.quitFromMenu());
}

// A file of more than 10 MiB dropped on a channel goes up in parts, byte for byte.
TEST_F(TeamSharingWindowsSmokeTest, ALargeFileDroppedOnAChannelGoesUpInPartsAndItsLinkIsCopied)
{
    QByteArray content(11 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 31 + i / 4093) & 0xff);
    QFile file(home + "/recording.bin");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    startInTray();
    ASSERT_TRUE(signIn(acmeTeam())) << "errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !zemla.listings().isEmpty(); }, 20000));
    runEventsFor(500);
    FileDragSource source(home + "/recording.bin");
    ASSERT_TRUE(dropOnTheGeneralChannel(source));
    ASSERT_TRUE(waitUntil([&] { return zemla.multiparts().size() == 1 && zemla.multiparts()[0].confirmed; }, 60000))
        << "errors: " << errors().toStdString();
    EXPECT_TRUE(zemla.uploads().isEmpty()) << "a file of more than 10 MiB went in one request";
    const FakeZemla::Multipart multipart = zemla.multiparts()[0];
    EXPECT_TRUE(multipart.createFields.value("destinations").contains("C1"))
        << multipart.createFields.value("destinations").toStdString();
    EXPECT_EQ(multipart.createFields.value("size"), QString::number(content.size()));
    EXPECT_EQ(multipart.partNumbers, QList<int>({0}));
    EXPECT_TRUE(multipart.bytes() == content) << "the service holds other bytes";
    EXPECT_TRUE(waitUntil(
        [&] { return TavrilenProgram::clipboard("UTF8_STRING") == siteLink(multipart.fileId).toUtf8(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return browserVisited(siteLink(multipart.fileId)); }, 10000))
        << browserLog().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace team_sharing_windows_smoke
