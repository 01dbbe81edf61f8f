#include "shell/TRURLSchemeHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRSignInRedirectLink.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString thirtyChars = QStringLiteral("abcdefghij0123456789ABCDEFGHIJ");

// Everything the handler hands over, as text, in order.
struct SchemeParts : TRDownloadLink, TRSettingsWindowLink, TRSignInRedirectLink {
    QStringList trace;

    void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) override
    {
        static const char* actions[] = {"editor", "upload", "save", "copy", "external editor"};
        trace << QStringLiteral("download %1 %2").arg(url.toString(QUrl::FullyEncoded), actions[info.action()]);
    }
    void makeWindowFocus() override { trace << "preferences focus"; }
    void show() override { trace << "preferences show"; }
    void showAtFeedback() override { trace << "preferences feedback"; }
    void showAtGeneralSettings() override { trace << "preferences general"; }
    void showAtAccounts() override { trace << "preferences accounts"; }
    void showAtAccountWithSelectedService(int service) override
    {
        trace << QStringLiteral("preferences account %1").arg(service);
    }
    void facebookReturnedState(const QString& state, const QString& code) override
    {
        trace << "facebook " + state + " " + code;
    }
    void dropboxRedirect(const QUrl& url) override { trace << "dropbox redirect " + url.toString(); }
    void dropboxContinueAuthWithToken(const QString& token) override { trace << "dropbox " + token; }
    void evernoteContinueAuthWithVerifier(const QString& verifier) override { trace << "evernote " + verifier; }
    void boxComContinueAuthWithState(const QString& state, const QString& code) override
    {
        trace << "box " + state + " " + code;
    }
};

class URLSchemeHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { TRStrings::forceLanguage(TRStrings::Language::English); }

    std::unique_ptr<TRURLSchemeHandler> makeHandler(bool withParts = true)
    {
        auto handler = std::make_unique<TRURLSchemeHandler>(TRURLSchemeHandler::Environment{
            TRSettingsManager::instance(),
            TRLogManager::instance(),
            notifications,
            QUrl("https://tavrilen.test"),
            {"tavrilen.test", "dev.tavrilen.test"},
            "123",
            "key",
            [this](const QString& text) { parts.trace << "message " + text; },
            [this, withParts]() -> TRDownloadLink* { return withParts ? &parts : nullptr; },
            [this, withParts]() -> TRSettingsWindowLink* { return withParts ? &parts : nullptr; },
            [this, withParts]() -> TRSignInRedirectLink* { return withParts ? &parts : nullptr; },
        });
        handler->setupDefaultSchemes();
        return handler;
    }

    // A link as a later start hands it over: parsed from the command line as the program parses it.
    static QUrl asArgument(const QString& link)
    {
        const TRLaunchArguments parsed = TRLaunchArguments::parse({link}, "/");
        EXPECT_EQ(parsed.urls.size(), 1) << link.toStdString();
        return parsed.urls.value(0);
    }

    QStringList errorsSince(int before) const
    {
        const QJsonArray errors = TRLogManager::instance().errorLog();
        QStringList reasons;
        for (int i = 0; i < errors.size() - before; ++i)
            reasons << errors.at(i).toObject().value("Name").toString() + ": "
                           + errors.at(i).toObject().value("Reason").toString();
        return reasons;
    }

    TRNotificationCenter notifications;
    SchemeParts parts;
};

struct LinkCase {
    QString link;
    QStringList expected;
};

TEST_F(URLSchemeHandlerTest, EachSchemeDoesWhatItsLinkAsksAndNothingElse)
{
    const QString wrong = "message Wrong file format, it's not an image";
    const QString notWeb = "message The link does not point to a web address, so nothing was downloaded.";
    const QList<LinkCase> cases = {
        // The maker's re-snap of an image: its page on the site, into the editor.
        {"tavrilenaction://resnap/abc_12-3", {"download https://tavrilen.test/image/abc_12-3 editor"}},
        {"tavrilenaction://resnap", {}},
        {"tavrilenaction://other/abc", {}},
        // An id is an id: no path may ride in it.
        {"tavrilenaction://resnap/..%2F..%2Fsecrets", {wrong}},
        // Image links of the site and its development site, with or without the colon.
        {"tavrilen://https//tavrilen.test/image/" + thirtyChars,
         {"download https://tavrilen.test/image/" + thirtyChars + " editor"}},
        {"tavrilen://http//dev.tavrilen.test/image/" + thirtyChars + ".png",
         {"download http://dev.tavrilen.test/image/" + thirtyChars + ".png editor"}},
        {"tavrilen://tavrilen.test/image/" + thirtyChars,
         {"download https://tavrilen.test/image/" + thirtyChars + " editor"}},
        {"tavrilen://https//tavrilen.test/image/" + thirtyChars.left(29), {wrong}},
        {"tavrilen://https//tavrilen.test/image.png/" + thirtyChars, {wrong}},
        {"tavrilen://https//elsewhere.test/image/" + thirtyChars, {wrong}},
        {"tavrilen://file//tavrilen.test/image/" + thirtyChars, {wrong}},
        // The scheme taken out of the middle of the host leaves another host in the address.
        {"tavrilen://https//tavrilen.tehttps://st/image/" + thirtyChars, {wrong}},
        {"tavrilen://http//dev.tavrilen.http://test/image/" + thirtyChars, {wrong}},
        {"tavrilen://https//https://tavrilen.test/image/" + thirtyChars, {wrong}},
        // ... or another path than the image's page.
        {"tavrilen://http//dev.tavrilen.test/imagehttp///" + thirtyChars + ".png", {wrong}},
        {"tavrilen://https//tavrilen.test/imhttps://age/" + thirtyChars, {wrong}},
        // Short commands: addresses are percent-encoded, and only web addresses are fetched.
        {"tvrln://resnap/https%3A%2F%2Fexample.test%2Fa%20b.png", {"download https://example.test/a%20b.png editor"}},
        {"tvrln://download/x/https%3A%2F%2Fexample.test%2Ff.zip", {"download https://example.test/f.zip save"}},
        {"tvrln://download/x/file%3A%2F%2F%2Fetc%2Fpasswd", {notWeb}},
        {"tvrln://download/x/%2Fetc%2Fpasswd", {notWeb}},
        {"tvrln://resnap/javascript%3Aalert(1)", {notWeb}},
        {"tvrln://resnap/smb%3A%2F%2Fhost%2Fshare", {notWeb}},
        {"tvrln://download/x", {}},
        {"tvrln://resnap", {}},
        // Sign-in answers, handed over as data.
        {"tvrln://evernote/auth?oauth_verifier=v%201", {"evernote v 1"}},
        {"tvrln://dropbox/auth?oauth_token=t0k", {"dropbox t0k"}},
        {"tvrln://boxcom/auth?state=s1&code=c%2B2", {"box s1 c+2"}},
        {"fb123://authorize?state=s&code=c", {"facebook s c"}},
        {"fb123://authorize?state=s", {}},
        {"db-key://oauth2/token?code=z", {"dropbox redirect db-key://oauth2/token?code=z"}},
        // Pages of the preferences; any other word does nothing.
        {"tvrln://open_tavrilen_feedback", {"preferences feedback"}},
        {"tvrln://open_tavrilen_account_settings", {"preferences account 0"}},
        {"tvrln://open_tavrilen_feedback/x", {}},
        {"tvrln://shutdown", {}},
    };
    auto handler = makeHandler();
    handler->setAppInitialized(true);
    for (const LinkCase& c : cases) {
        parts.trace.clear();
        handler->handleURL(asArgument(c.link));
        EXPECT_EQ(parts.trace, c.expected) << c.link.toStdString();
    }
}

TEST_F(URLSchemeHandlerTest, OnlyTheNewestLinkBeforeStartUpFinishesRunsOnceStartUpHasFinished)
{
    auto handler = makeHandler();
    handler->handleURL(asArgument("tvrln://open_tavrilen_account_settings"));
    handler->handleURL(asArgument("tvrln://open_tavrilen_feedback"));
    EXPECT_TRUE(parts.trace.isEmpty());
    handler->setAppInitialized(true);
    EXPECT_EQ(parts.trace, QStringList{"preferences feedback"});
    handler->setAppInitialized(true);
    EXPECT_EQ(parts.trace, QStringList{"preferences feedback"});
    EXPECT_FALSE(handler->queuedURL().has_value());
}

TEST_F(URLSchemeHandlerTest, ALinkOfASchemeWithoutActionIsLoggedAndSchemesMarkTheSignInsActive)
{
    TRSettingsManager::instance().setURLSchemesActive(false);
    auto handler = makeHandler();
    EXPECT_TRUE(TRSettingsManager::instance().areURLSchemesActive());
    QStringList schemes = handler->schemes();
    schemes.sort();
    EXPECT_EQ(schemes, (QStringList{"db-key", "fb123", "tavrilen", "tavrilenaction", "tvrln"}));
    handler->setAppInitialized(true);

    const int before = TRLogManager::instance().errorLog().size();
    handler->removeScheme("tvrln");
    handler->handleURL(QUrl("tvrln://open_tavrilen_feedback"));
    EXPECT_TRUE(parts.trace.isEmpty());
    EXPECT_EQ(errorsSince(before), QStringList{"Tavrilen URL Handler: No handler for registered scheme tvrln"});
}

TEST_F(URLSchemeHandlerTest, WithoutTheDownloaderOrPreferencesTheUserIsToldAndNoSecretIsLogged)
{
    auto handler = makeHandler(false);
    handler->setAppInitialized(true);
    const int before = TRLogManager::instance().errorLog().size();
    handler->handleURL(asArgument("tvrln://download/x/https%3A%2F%2Fexample.test%2Ff.zip%3Fsig%3Dsecret"));
    handler->handleURL(asArgument("tvrln://open_tavrilen_feedback"));
    handler->handleURL(asArgument("tvrln://evernote/auth?oauth_verifier=secret"));
    EXPECT_EQ(parts.trace, (QStringList{"message Downloads are not available in this version.",
                                        "message The preferences are not available in this version.",
                                        "message The sign-in cannot be continued in this version."}));
    const QStringList errors = errorsSince(before);
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors.join('\n').contains("Nothing downloads https://example.test/f.zip in this version"))
        << errors.join('\n').toStdString();
    EXPECT_FALSE(errors.join('\n').contains("secret")) << errors.join('\n').toStdString();
}

TEST_F(URLSchemeHandlerTest, TheDropboxRedirectIsAnnouncedWithItsAddress)
{
    auto handler = makeHandler();
    handler->setAppInitialized(true);
    QVariant announced;
    QObject observer;
    notifications.addObserver(
        TRNotificationName::dropboxAuth, &observer,
        [&](const QString&, const QObject*, const QVariantMap& info) { announced = info["url"]; });
    handler->handleURL(asArgument("db-key://oauth2/token?code=z"));
    EXPECT_EQ(announced.toUrl(), QUrl("db-key://oauth2/token?code=z"));
    notifications.removeObserver(&observer);
}

} // namespace
