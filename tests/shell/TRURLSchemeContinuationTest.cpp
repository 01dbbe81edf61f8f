// A browser sign-in's answer coming back through the short scheme goes to the preferences' page
// that started it first; only when no page takes it does it go to the program's other sign-ins,
// or, with none, the user is told it cannot be continued.
#include "shell/TRURLSchemeHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRSignInRedirectLink.h"

#include <gtest/gtest.h>

namespace {

// The preferences window as the handler reaches it; takes the sign-ins it is told to.
struct ContinuingPreferences : TRSettingsWindowLink {
    bool takes = true;
    QStringList trace;
    void makeWindowFocus() override { trace << "focus"; }
    void show() override { trace << "show"; }
    void showAtFeedback() override { trace << "feedback"; }
    void showAtGeneralSettings() override { trace << "general"; }
    void showAtAccounts() override { trace << "accounts"; }
    void showAtAccountWithSelectedService(int service) override { trace << QString("account %1").arg(service); }
    bool continueDropboxSignIn(const QString& token) override
    {
        trace << "page dropbox " + token;
        return takes;
    }
    bool continueEvernoteSignIn(const QString& verifier) override
    {
        trace << "page evernote " + verifier;
        return takes;
    }
    bool continueBoxSignIn(const QString& state, const QString& code) override
    {
        trace << "page box " + state + " " + code;
        return takes;
    }
};

struct OtherSignIns : TRSignInRedirectLink {
    QStringList* trace = nullptr;
    void facebookReturnedState(const QString&, const QString&) override { *trace << "facebook"; }
    void dropboxRedirect(const QUrl&) override { *trace << "dropbox redirect"; }
    void dropboxContinueAuthWithToken(const QString& token) override { *trace << "other dropbox " + token; }
    void evernoteContinueAuthWithVerifier(const QString& verifier) override { *trace << "other evernote " + verifier; }
    void boxComContinueAuthWithState(const QString& state, const QString& code) override
    {
        *trace << "other box " + state + " " + code;
    }
};

TEST(URLSchemeContinuationTest, TheAnswerGoesToThePreferencesPageFirstThenToTheOtherSignIns)
{
    TRStrings::forceLanguage(TRStrings::Language::English);
    const struct {
        QString link;
        bool pageTakes;
        bool otherSignIns;
        QStringList expected;
    } cases[] = {
        {"tvrln://boxcom/auth?state=s1&code=c%2B2", true, true, {"page box s1 c+2"}},
        {"tvrln://boxcom/auth?state=s1&code=c%2B2", false, true, {"page box s1 c+2", "other box s1 c+2"}},
        {"tvrln://dropbox/auth?oauth_token=t%201", true, true, {"page dropbox t 1"}},
        {"tvrln://dropbox/auth?oauth_token=t%201", false, true, {"page dropbox t 1", "other dropbox t 1"}},
        {"tvrln://evernote/auth?oauth_verifier=v", true, false, {"page evernote v"}},
        {"tvrln://evernote/auth?oauth_verifier=v", false, false,
         {"page evernote v", "message The sign-in cannot be continued in this version."}},
    };
    for (const auto& c : cases) {
        TRNotificationCenter notifications;
        ContinuingPreferences preferences;
        preferences.takes = c.pageTakes;
        OtherSignIns others;
        others.trace = &preferences.trace;
        const bool withOthers = c.otherSignIns;
        TRURLSchemeHandler handler(TRURLSchemeHandler::Environment{
            TRSettingsManager::instance(),
            TRLogManager::instance(),
            notifications,
            QUrl("https://tavrilen.test"),
            {"tavrilen.test"},
            "123",
            "key",
            [&preferences](const QString& text) { preferences.trace << "message " + text; },
            [] { return nullptr; },
            [&preferences]() -> TRSettingsWindowLink* { return &preferences; },
            [&others, withOthers]() -> TRSignInRedirectLink* { return withOthers ? &others : nullptr; },
        });
        handler.setupDefaultSchemes();
        handler.setAppInitialized(true);
        handler.handleURL(QUrl(c.link));
        EXPECT_EQ(preferences.trace, c.expected) << c.link.toStdString() << " taken " << c.pageTakes;
    }
}

} // namespace
