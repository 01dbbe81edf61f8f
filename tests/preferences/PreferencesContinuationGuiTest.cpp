// The preferences as the rest of the program reaches them: a browser sign-in's answer reaches
// the page of its service while the window is hidden, or before it was ever opened.
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/TROAuthContinuation.h"
#include "preferences/TRPreferencesRole.h"
#include "preferences/TRSettingsWindow.h"
#include "preferences/TRSettingsWindowHolder.h"
#include "preferences/TRTavrilenServiceController.h"
#include "settings/TRSettingsFlushTimer.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"

#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// A page of a service whose sign-in runs in the browser.
struct BrowserSignInPage : QWidget, TROAuthContinuation {
    using QWidget::QWidget;
    QStringList answers;
    bool boxComContinueAuthWithState(const QString& state, const QString& code) override
    {
        answers << state + "|" + code;
        return true;
    }
    bool dropboxContinueAuthWithToken(const QString& token) override
    {
        answers << token;
        return true;
    }
};

TEST(PreferencesContinuationTest, ASignInAnswerReachesItsPageWithTheWindowHiddenOrNotYetMade)
{
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    TRSettingsManager settings(TRSettingsManager::Environment{
        dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
    TRSettingsFlushTimer flush(clock, [&settings] { settings.flushSettings(); });
    TRPreferencesRole role(flush, settings, center);
    std::map<int, BrowserSignInPage*> pages;
    role.setPaneMaker([&](int tag, QSize size, QWidget* parent) -> TRSettingsPane* {
        if (tag != TRSettingsWindow::Account)
            return nullptr;
        TRTavrilenServiceController::Environment env{settings, &center, {}, false};
        env.makePage = [&pages](int service, QSize pageSize, QWidget* frame) -> QWidget* {
            if (service != 5 && service != 8)
                return nullptr;
            auto* page = new BrowserSignInPage(frame);
            page->resize(pageSize);
            pages[service] = page;
            return page;
        };
        return new TRTavrilenServiceController(env, size, parent);
    });

    // Never opened: the window is made for the answer, and stays hidden.
    ASSERT_EQ(role.holder().existing(), nullptr);
    EXPECT_TRUE(role.continueBoxSignIn("st ate", "co+de"));
    ASSERT_NE(role.holder().existing(), nullptr);
    EXPECT_FALSE(role.holder().existing()->isVisible());
    ASSERT_EQ(pages.count(8), 1u);
    EXPECT_EQ(pages[8]->answers, QStringList{"st ate|co+de"});

    // Shown on another page, then hidden: the answer still reaches Dropbox's page.
    role.showAtGeneralSettings();
    role.holder().existing()->hideWindow();
    EXPECT_TRUE(role.continueDropboxSignIn("token"));
    EXPECT_EQ(pages[5]->answers, QStringList{"token"});
    EXPECT_FALSE(role.holder().existing()->isVisible());
    // No Evernote page takes it: the caller is told so.
    EXPECT_FALSE(role.continueEvernoteSignIn("verifier"));
    EXPECT_EQ(pages[8]->answers.size(), 1);
}

} // namespace
