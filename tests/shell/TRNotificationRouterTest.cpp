#include "shell/TRNotificationRouter.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Everything the router does, in order, as text.
struct RouterEvents {
    QStringList events;
};

class RouterCenter : public TRUserNotificationCenter {
public:
    explicit RouterCenter(RouterEvents& log)
        : m_log(log)
    {
    }
    void deliverNotification(const TRUserNotification&) override { }
    void removeDeliveredNotification(quint32 identifier) override
    {
        m_log.events << QStringLiteral("remove %1").arg(identifier);
    }
    void setDelegate(TRUserNotificationCenterDelegate*) override { }

private:
    RouterEvents& m_log;
};

class RouterWorkspace : public TRWorkspace {
public:
    explicit RouterWorkspace(RouterEvents& log)
        : m_log(log)
    {
    }
    bool openURL(const QUrl& url) override
    {
        m_log.events << "open " + url.toString();
        return true;
    }
    void selectFile(const QString& path) override { m_log.events << "select " + path; }

private:
    RouterEvents& m_log;
};

class NotificationRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRStrings::forceLanguage(TRStrings::Language::English);
        home = tavrilen::test::useFreshHome();
        ownFolder = home + "/state";
        QDir().mkpath(ownFolder);
        log = std::make_unique<TRLogManager>(home + "/logs", scheduler);
        router = std::make_unique<TRNotificationRouter>(center, workspace, *log,
                                                        [this] { return QStringList{ownFolder}; });
        auto& targets = router->targets();
        targets.showAtAccounts = [this] { recorded.events << "accounts"; };
        targets.showAtAccountWithSelectedService
            = [this](int service) { recorded.events << QStringLiteral("service %1").arg(service); };
        targets.showAtGeneralSettings = [this] { recorded.events << "general"; };
        targets.openImageInEditor = [this](const QString& path, bool asJpeg) {
            recorded.events << QStringLiteral("editor %1 %2").arg(path, asJpeg ? "jpeg" : "as is");
        };
        targets.userRatedApp = [this] { recorded.events << "rated"; };
    }

    QString home;
    QString ownFolder;
    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    RouterEvents recorded;
    RouterCenter center{recorded};
    RouterWorkspace workspace{recorded};
    std::unique_ptr<TRNotificationRouter> router;
};

struct ClickCase {
    const char* label;
    QString text;
    QVariantMap info;
    TRNotificationActivation activation;
    QStringList expected; // before the removal, which every click ends with
};

TEST_F(NotificationRouterTest, EveryClickDoesWhatItsUserInformationNamesAndRemovesTheNotification)
{
    using A = TRNotificationActivation;
    // The text a team's refused token is announced with, as the user reads it.
    const QString relogin = "Please sign in to this team again.";
    const std::vector<ClickCase> cases{
        {"relogin body", relogin, {}, A::ContentsClicked, {"accounts"}},
        {"relogin button", relogin, {{"urlButton", "https://slack.com/x"}}, A::ActionButtonClicked, {}},
        {"no information", "text", {}, A::ContentsClicked, {}},
        {"S3 settings",
         "",
         {{"Action", "AWS"}, {"type", "successMessage"}, {"link", "https://a.b/c"}},
         A::ContentsClicked,
         {"service 4"}},
        {"open settings by button", "", {{"Action", "Open Settings"}}, A::ActionButtonClicked, {"general"}},
        {"url and path",
         "",
         {{"type", "messageWithUrlOrPath"}, {"url", "https://tavrilen.com/x"}, {"path", "/tmp/a.png"}},
         A::ContentsClicked,
         {"open https://tavrilen.com/x"}},
        {"path alone",
         "",
         {{"type", "messageWithUrlOrPath"}, {"path", "/tmp/a.png"}},
         A::ContentsClicked,
         {"select /tmp/a.png"}},
        {"success body",
         "",
         {{"type", "successMessage"}, {"link", "https://tvrln.com/abc"}},
         A::ContentsClicked,
         {"open https://tvrln.com/abc"}},
        {"success button without urlButton",
         "",
         {{"type", "successMessage"}, {"link", "https://tvrln.com/abc"}},
         A::ActionButtonClicked,
         {}},
        {"button with urlButton",
         "",
         {{"urlButton", "https://app.slack.com/client"}},
         A::ActionButtonClicked,
         {"open https://app.slack.com/client"}},
        {"button with a link into Slack's program",
         "",
         {{"type", "successMessage"}, {"link", "https://zemla.example/file/F1"}, {"urlButton", "slack://file?id=F1"}},
         A::ActionButtonClicked,
         {"open slack://file?id=F1"}},
        {"button with a file link", "", {{"urlButton", "file:///etc/passwd"}}, A::ActionButtonClicked, {}},
        {"rate us",
         "",
         {{"type", "rateUs"}, {"url", "https://tavrilen.com/review"}},
         A::ContentsClicked,
         {"open https://tavrilen.com/review", "rated"}},
        {"editor",
         "",
         {{"type", "openImageEditorWithPath"}, {"path", "/p/a.png"}},
         A::ContentsClicked,
         {"editor /p/a.png as is"}},
        {"editor from iCloud",
         "",
         {{"type", "openImageEditorWithPathicloud"}, {"path", "/p/b.png"}},
         A::ContentsClicked,
         {"editor /p/b.png jpeg"}},
        {"unknown type", "", {{"type", "somethingElse"}, {"url", "https://x.y"}}, A::ContentsClicked, {}},
    };
    quint32 id = 100;
    for (const ClickCase& click : cases) {
        SCOPED_TRACE(click.label);
        recorded.events.clear();
        TRUserNotification notification;
        notification.identifier = ++id;
        notification.informativeText = click.text;
        notification.userInfo = click.info;
        router->didActivateNotification(notification, click.activation);
        EXPECT_EQ(recorded.events, QStringList(click.expected) << QStringLiteral("remove %1").arg(id));
    }
}

// The sign-in-again notice is recognised by the sentence shown in the user's language; the
// English sentence shown to a Russian user, or the untranslated key, is an ordinary notification.
TEST_F(NotificationRouterTest, TheSignInAgainNoticeOpensTheAccountsInTheUsersLanguage)
{
    const QString english = "Please sign in to this team again.";
    const QString russian = QString::fromUtf8("Пожалуйста, войдите в эту команду снова.");
    const std::vector<std::tuple<TRStrings::Language, QString, bool>> cases{
        {TRStrings::Language::English, english, true},
        {TRStrings::Language::Russian, russian, true},
        {TRStrings::Language::Russian, english, false},
        {TRStrings::Language::English, "Please, relogin", false},
    };
    quint32 id = 200;
    for (const auto& [language, text, opensAccounts] : cases) {
        SCOPED_TRACE(text.toStdString());
        TRStrings::forceLanguage(language);
        recorded.events.clear();
        TRUserNotification notification;
        notification.identifier = ++id;
        notification.informativeText = text;
        router->didActivateNotification(notification, TRNotificationActivation::ContentsClicked);
        const QStringList expected = opensAccounts ? QStringList{"accounts"} : QStringList{};
        EXPECT_EQ(recorded.events, expected + QStringList{QStringLiteral("remove %1").arg(id)});
    }
    TRStrings::forceLanguage(TRStrings::Language::English);
}

TEST_F(NotificationRouterTest, LinksOpenOnlyForWebAddressesAndTheProgramsOwnFiles)
{
    const QString own = ownFolder + "/error.log";
    QFile(own).open(QIODevice::WriteOnly);
    const QString outside = home + "/secret.txt";
    QFile(outside).open(QIODevice::WriteOnly);
    QFile::link(outside, ownFolder + "/leads-out");
    QDir().mkpath(home + "/state-evil");
    QFile(home + "/state-evil/x").open(QIODevice::WriteOnly);

    const std::vector<std::pair<QString, bool>> links{
        {"https://tavrilen.com/a", true},
        {"http://tvrln.com/b", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {QUrl::fromLocalFile(own).toString(), true},
        {QUrl::fromLocalFile(ownFolder + "/leads-out").toString(), false},
        {QUrl::fromLocalFile(ownFolder + "/../secret.txt").toString(), false},
        {QUrl::fromLocalFile(home + "/state-evil/x").toString(), false},
        {QUrl::fromLocalFile(ownFolder + "/missing.log").toString(), false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/f", false},
        {"tavrilen://resnap?id=1", false},
        {"http:///no-host", false},
        {"smb://server/share", false},
    };
    for (const auto& [link, opens] : links) {
        SCOPED_TRACE(link.toStdString());
        recorded.events.clear();
        const int errorsBefore = log->errorLog().size();
        router->routeLaunchNotification({{"type", "successMessage"}, {"link", link}});
        EXPECT_EQ(recorded.events.size(), opens ? 1 : 0);
        EXPECT_EQ(log->errorLog().size(), errorsBefore + (opens ? 0 : 1));
        if (!opens) {
            EXPECT_EQ(log->errorLog().at(0).toObject().value("Name").toString(), "Link not opened");
        }
    }
}

TEST_F(NotificationRouterTest, TheLaunchingNotificationOpensItsLinkOrFileAndRemovesNothing)
{
    router->routeLaunchNotification({{"type", "messageWithUrlOrPath"}, {"url", "not a url"}, {"path", "/tmp/f.png"}});
    router->routeLaunchNotification({{"type", "rateUs"}, {"url", "https://tavrilen.com/review"}});
    router->routeLaunchNotification({{"type", "openImageEditorWithPath"}, {"path", "/tmp/f.png"}});
    EXPECT_EQ(recorded.events, QStringList({"select /tmp/f.png", "open https://tavrilen.com/review"}));
}

} // namespace
