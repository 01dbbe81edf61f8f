// The Dropbox page of the Account pane, used as a user uses it: the sign-in button opens
// Dropbox's page in a (stub) browser and the program's address signs the page in; the folder
// table is locked until the pencil is pressed; browsing into /Work/Photos and saving stores it;
// the page shown again is locked and keeps what was saved; signing out revokes and forgets.
#include "UserInput.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/dropbox/TRDropboxSettingsView.h"
#include "settings/TRSettingsManager.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeDropbox.h"
#include "support/FakeKeychain.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "widgets/TREditorTextButton.h"

#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

class DropboxPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", dropbox.endpoints())));
        endpoints.installTrust();
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            TRFolders::settingsDir(), &center, &log, nullptr, [] { return QString(); }, {}, {}, &keychain,
            TRFolders::defaultsFile(), nullptr});
        uploads.network = &network;
        uploads.endpoints = &endpoints;
        uploads.settings = settings.get();
        uploads.log = &log;
        uploads.scheduler = &clock;
        uploads.notifications = &center;
        client = std::make_unique<TRDropboxClient>(uploads, [] { return FakeDropbox::appKey; });
        line.resize(300, 24);
        // Drafts first: the row entered next never sits where the one clicked before was.
        dropbox.addFolder("/Work/Drafts");
        dropbox.addFolder("/Work/Photos");
        dropbox.addFolder("/Music");
    }
    void TearDown() override { EXPECT_EQ(dropbox.problems(), QStringList()); }
    void browseInto(TRDirectoryChooserView& chooser, const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return chooser.folders().contains(name) && !chooser.isListing(); }, 10000))
            << chooser.folders().join(",").toStdString() << " " << chooser.error().toStdString();
        const auto items = chooser.tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        ASSERT_TRUE(input::click(*chooser.tableView()->viewport(),
                                 chooser.tableView()->visualItemRect(items[0]).center(), 2));
    }

    QString home = useFreshHome();
    HttpsFake server;
    FakeDropbox dropbox{server};
    TREndpoints endpoints;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRLogManager log{TRFolders::stateDir(), clock};
    FakeKeychain keychain;
    QNetworkAccessManager network;
    std::unique_ptr<TRSettingsManager> settings;
    TRUploadEnvironment uploads;
    std::unique_ptr<TRDropboxClient> client;
    BrowserSheets sheets;
    TRServiceLogoutLine line;
};

TEST_F(DropboxPageTest, SignInBrowseIntoAFolderSaveItAndSignOut)
{
    TRDropboxSettingsView page({*settings, uploads, *client, [this] { return sheets.make(); }, {}, false},
                               QSize(372, 347));
    page.show();
    ASSERT_TRUE(input::exposed(page));
    page.setLogoutLine(&line);
    EXPECT_TRUE(page.unauthView()->isVisible());
    EXPECT_FALSE(page.authView()->isVisible());

    ASSERT_TRUE(input::click(*page.unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return page.authView()->isVisible(); }, 15000));
    const auto account = settings->accounts()->dropbox();
    EXPECT_EQ(line.username(), FakeDropbox::email);
    EXPECT_TRUE(line.logged());
    EXPECT_EQ(page.authView()->path(), "/");

    // Locked: a double click on a row does nothing until the pencil is pressed.
    TRDirectoryChooserView& chooser = *page.authView();
    ASSERT_TRUE(waitUntil([&] { return chooser.folders().contains("Work") && !chooser.isListing(); }, 10000));
    EXPECT_FALSE(chooser.tableView()->isEnabled());
    ASSERT_TRUE(input::click(*chooser.saveEditButton()));
    browseInto(chooser, "Work");
    browseInto(chooser, "Photos");
    ASSERT_TRUE(waitUntil([&] { return chooser.path() == "/Work/Photos" && !chooser.isListing(); }, 10000));
    ASSERT_TRUE(input::click(*chooser.saveEditButton()));
    EXPECT_EQ(account->dir(), "/Work/Photos");

    // Browsing elsewhere and leaving without saving keeps the saved folder; the page comes back
    // locked on it. (The pencil is pressed off its centre: the pointer is already there.)
    ASSERT_TRUE(input::click(*chooser.saveEditButton(), QPoint(6, 6)));
    ASSERT_TRUE(input::click(*chooser.backButton()));
    ASSERT_TRUE(waitUntil([&] { return chooser.path() == "/Work/" && !chooser.isListing(); }, 10000));
    EXPECT_EQ(chooser.pathField()->text(), "/Work/");
    EXPECT_TRUE(chooser.folders().contains("Drafts"));
    ASSERT_TRUE(input::click(*chooser.backButton()));
    ASSERT_TRUE(waitUntil([&] { return chooser.path() == "/" && !chooser.isListing(); }, 10000));
    EXPECT_TRUE(chooser.folders().contains("Music"));
    page.reloadCredentials();
    EXPECT_FALSE(chooser.isEditing());
    EXPECT_EQ(account->dir(), "/Work/Photos");
    EXPECT_EQ(chooser.path(), "/Work/Photos");

    ASSERT_TRUE(input::click(*line.logoutLabel()));
    EXPECT_TRUE(account->isNull());
    EXPECT_FALSE(client->isSignedIn());
    EXPECT_TRUE(page.unauthView()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return dropbox.revoked(); }, 5000));
}

TEST_F(DropboxPageTest, TheAccountsNameIsShownAndAPlaceholderNameIsNot)
{
    struct Case {
        std::optional<QString> stored;
        QString shown;
    };
    for (const Case& c : {Case{FakeDropbox::email, FakeDropbox::email}, Case{QStringLiteral("Dropbox account"), "Dropbox"},
                          Case{std::nullopt, "Dropbox"}}) {
        auto account = settings->accounts()->dropbox();
        account->setIsNull(false);
        account->setToken(TRDropboxClient::storedTokens({dropbox.accessToken(), dropbox.refreshToken(), 0}));
        account->setDisplayName(c.stored);
        TRDropboxSettingsView page({*settings, uploads, *client, [this] { return sheets.make(); }, {}, false},
                                   QSize(372, 347));
        page.show();
        ASSERT_TRUE(input::exposed(page));
        page.setLogoutLine(&line);
        EXPECT_TRUE(page.authView()->isVisible());
        EXPECT_EQ(line.username(), c.shown);
    }
}

} // namespace
