// The Google Drive and Yandex Disk pages of the Account pane, used as a user uses them: the
// sign-in button opens the service's page in a (stub) browser and the redirect signs the page
// in; browsing into a folder and saving stores it; a saved folder that the service says is gone
// is forgotten with an alert, one that merely could not be read is kept; signing out clears
// the account.
#include "UserInput.h"
#include "upload/TRUploadNotices.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRFolders.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/googledrive/TRGoogleDriveSettingsView.h"
#include "preferences/services/yandexdisk/TRYaDiskSettingsView.h"
#include "settings/TRSettingsManager.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeGoogleDrive.h"
#include "support/FakeKeychain.h"
#include "support/FakeYandexDisk.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "widgets/TREditorTextButton.h"

#include <QCheckBox>
#include <QDateTime>
#include <QJsonDocument>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

class CloudPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        auto entries = drive.endpoints();
        entries.insert(disk.endpoints());
        ASSERT_TRUE(endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", entries)));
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
        signIn = std::make_unique<TRGoogleDriveSignIn>(TRGoogleDriveSignIn::Environment{
            uploads, &keychain, [this] { return sheets.make(); }, [] { return FakeGoogleDrive::clientId; },
            [] { return FakeGoogleDrive::clientSecret; }});
        line.resize(300, 24);
    }
    void TearDown() override
    {
        EXPECT_EQ(drive.problems(), QStringList());
        EXPECT_EQ(disk.problems(), QStringList());
    }
    template<class Page>
    void show(Page& page)
    {
        page.show();
        ASSERT_TRUE(input::exposed(page));
        page.setLogoutLine(&line);
    }
    void browseInto(TRDirectoryChooserView& chooser, const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return chooser.folders().contains(name); }, 10000))
            << chooser.folders().join(",").toStdString() << " " << chooser.error().toStdString();
        const auto items = chooser.tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        ASSERT_TRUE(input::click(*chooser.tableView()->viewport(),
                                 chooser.tableView()->visualItemRect(items[0]).center(), 2));
    }

    QString home = useFreshHome();
    HttpsFake server;
    FakeGoogleDrive drive{server};
    FakeYandexDisk disk{server};
    TREndpoints endpoints;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRLogManager log{TRFolders::stateDir(), clock};
    FakeKeychain keychain;
    QNetworkAccessManager network;
    std::unique_ptr<TRSettingsManager> settings;
    TRUploadEnvironment uploads;
    BrowserSheets sheets;
    std::unique_ptr<TRGoogleDriveSignIn> signIn;
    TRServiceLogoutLine line;
    QStringList alerts;
};

TEST_F(CloudPagesTest, GoogleDriveSignInFromThePageThenChoosingAFolderStoresIt)
{
    drive.addFolder("Shots");
    TRGoogleDriveSettingsView page({*settings, *signIn, uploads,
                                    [this](QWidget*, const QString& text) { alerts << text; }, {}, false},
                                   QSize(414, 407));
    show(page);
    EXPECT_TRUE(page.unauthView()->isVisible());
    ASSERT_TRUE(input::click(*page.unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return page.authView()->isVisible(); }, 15000));
    EXPECT_TRUE(signIn->isSignedIn());
    EXPECT_EQ(line.username(), FakeGoogleDrive::email);
    EXPECT_TRUE(line.logged());

    ASSERT_TRUE(input::click(*page.authView()->saveEditButton()));
    browseInto(*page.authView(), "Shots");
    ASSERT_TRUE(waitUntil([&] { return page.authView()->path() == "/Shots" && !page.authView()->isListing(); }));
    ASSERT_TRUE(input::click(*page.authView()->saveEditButton()));
    const auto account = settings->accounts()->googleDrive();
    EXPECT_EQ(account->path(), "/Shots");
    EXPECT_TRUE(account->folderId().value_or("").startsWith("folder"));

    // The switch for public links is the frame's alone: the page has no second one that could
    // show the other state.
    EXPECT_TRUE(page.findChildren<QCheckBox*>().isEmpty());

    // Signing out keeps the folder for the next sign-in.
    ASSERT_TRUE(input::click(*line.logoutLabel()));
    EXPECT_FALSE(signIn->isSignedIn());
    EXPECT_TRUE(page.unauthView()->isVisible());
    EXPECT_EQ(account->path(), "/Shots");
}

TEST_F(CloudPagesTest, TwoDriveFoldersOfOneNameAreToldApartByTheRowTheUserOpens)
{
    // Drive allows it, and the top list mixes the user's folders with shared ones.
    const QString mine = drive.addFolder("Shots");
    const QString shared = drive.addFolder("Shots", "root", true);
    drive.addFolder("inside shared", shared);
    drive.addFolder("inside mine", mine);
    TRGoogleDriveSettingsView page({*settings, *signIn, uploads,
                                    [this](QWidget*, const QString& text) { alerts << text; }, {}, false},
                                   QSize(414, 407));
    show(page);
    ASSERT_TRUE(input::click(*page.unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return page.authView()->isVisible(); }, 15000));
    TRDirectoryChooserView& chooser = *page.authView();
    ASSERT_TRUE(input::click(*chooser.saveEditButton()));
    const auto listed = [&](const QString& path) {
        return waitUntil([&] { return chooser.path() == path && !chooser.isListing(); }, 10000);
    };
    ASSERT_TRUE(listed("/"));
    ASSERT_TRUE(waitUntil([&] { return chooser.folders().count("Shots") == 2; }, 10000))
        << chooser.folders().join(",").toStdString();
    const auto open = [&](int nth) {
        int row = -1;
        for (int seen = -1; seen < nth;)
            if (chooser.folders().value(++row) == "Shots")
                ++seen;
        QListWidget* table = chooser.tableView();
        return input::click(*table->viewport(), table->visualItemRect(table->item(row)).center()) && listed("/Shots");
    };
    ASSERT_TRUE(open(0));
    const QStringList first = chooser.folders();
    ASSERT_TRUE(input::click(*chooser.backButton()));
    ASSERT_TRUE(listed("/"));
    ASSERT_TRUE(open(1));
    const QStringList second = chooser.folders();
    EXPECT_NE(first, second) << "both rows opened " << first.join(",").toStdString();
    // Saved: the folder shown, by its id, which the upload puts files into.
    ASSERT_TRUE(input::click(*chooser.saveEditButton()));
    const auto account = settings->accounts()->googleDrive();
    ASSERT_TRUE(waitUntil([&] { return account->folderId().has_value(); }));
    EXPECT_EQ(*account->folderId(), second == QStringList{"inside shared"} ? shared : mine);
    EXPECT_EQ(account->path(), "/Shots");
}

TEST_F(CloudPagesTest, GoogleDriveForgetsASavedFolderOnlyWhenDriveSaysItIsGone)
{
    drive.issueTokens();
    const QJsonObject item{{"access_token", drive.accessToken()}, {"refresh_token", drive.refreshToken()},
                           {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3000)},
                           {"email", FakeGoogleDrive::email}};
    keychain.storeGenericPassword(TRGoogleDriveSignIn::keyringService, TRGoogleDriveSignIn::keyringAccount,
                                  QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
    signIn = std::make_unique<TRGoogleDriveSignIn>(TRGoogleDriveSignIn::Environment{
        uploads, &keychain, [this] { return sheets.make(); }, [] { return FakeGoogleDrive::clientId; },
        [] { return FakeGoogleDrive::clientSecret; }});
    const QString folder = drive.addFolder("Shots");
    auto account = settings->accounts()->googleDrive();
    account->setFolderId(folder);
    account->setPath("/Shots");
    TRGoogleDriveSettingsView page({*settings, *signIn, uploads,
                                    [this](QWidget*, const QString& text) { alerts << text; }, {}, false},
                                   QSize(414, 407));
    // Drive cannot be read now: the folder stays.
    drive.setFailFolderReads(true);
    show(page);
    runEventsFor(1500);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(account->folderId(), folder);
    // Drive says it is trashed: it goes, with the alert.
    drive.setFailFolderReads(false);
    drive.trash(folder);
    page.reloadCredentials();
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }, 10000));
    EXPECT_EQ(alerts, QStringList{"Google Drive: folder trashed or not exist"});
    EXPECT_FALSE(account->folderId().has_value());
    EXPECT_EQ(page.authView()->path(), "/");
}

TEST_F(CloudPagesTest, YandexDiskSignInFromThePageThenChoosingAFolderStoresIt)
{
    QStringList events;
    const TRAnalytics analytics([&](const QString& category, const QString& action, const QString& label) {
        events << category + "/" + action + "/" + label;
    });
    uploads.analytics = &analytics;
    disk.addFolder("/Photos");
    disk.addFolder("/Photos/2024");
    TRYaDiskSettingsView page({*settings, uploads, [this] { return sheets.make(); },
                               [] { return FakeYandexDisk::clientId; }, {}, false},
                              QSize(414, 407));
    show(page);
    EXPECT_TRUE(page.unauthView()->isVisible());
    ASSERT_TRUE(input::click(*page.unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return page.authView()->isVisible(); }, 15000));
    const auto account = settings->accounts()->yandexDisk();
    EXPECT_EQ(account->userName(), FakeYandexDisk::login);
    EXPECT_EQ(line.username(), FakeYandexDisk::login);

    ASSERT_TRUE(input::click(*page.authView()->saveEditButton()));
    browseInto(*page.authView(), "Photos");
    browseInto(*page.authView(), "2024");
    ASSERT_TRUE(waitUntil([&] { return page.authView()->path() == "/Photos/2024"; }));
    ASSERT_TRUE(input::click(*page.authView()->saveEditButton()));
    EXPECT_EQ(account->path(), "/Photos/2024");

    ASSERT_TRUE(input::click(*line.logoutLabel()));
    EXPECT_TRUE(account->isNull());
    EXPECT_FALSE(account->accessToken().has_value());
    EXPECT_TRUE(page.unauthView()->isVisible());
    // The sign-in and the sign-out were counted, as the other services' are.
    EXPECT_EQ(events, (QStringList{"preferences_account/Yandex disk/Login_success",
                                   "preferences_account/Yandex disk/logout"}));
}

// A build without a service's registration opens no sign-in page (it would carry an empty
// client id and wait for nothing): the user reads which setting of defaults.conf takes one.
TEST_F(CloudPagesTest, WithoutTheRegistrationNoSignInPageOpensAndTheUserLearnsTheSetting)
{
    struct Notices : TRUploadNotices {
        QStringList texts;
        void showTextMessage(const QString& text) override { texts << text; }
        void showSuccessMessage(const QString&, const QUrl&) override { }
        void showTavrilenErrorWithTitle(const QString&, const QJsonObject&) override { }
        void hide() override { }
    } notices;
    uploads.notices = [&notices] { return &notices; };
    TRGoogleDriveSignIn unregistered(TRGoogleDriveSignIn::Environment{
        uploads, &keychain, [this] { return sheets.make(); }, [] { return QString(); }, [] { return QString(); }});
    TRGoogleDriveSettingsView drivePage({*settings, unregistered, uploads, {}, {}, false}, QSize(414, 407));
    TRYaDiskSettingsView diskPage({*settings, uploads, [this] { return sheets.make(); }, [] { return QString(); }, {},
                                   false},
                                  QSize(414, 407));
    const struct {
        std::function<void()> show;
        QWidget* page;
        TRServiceOAuthView* signIn;
        const char* setting;
    } cases[] = {{[&] { show(drivePage); }, &drivePage, drivePage.unauthView(), "\"GoogleDriveClientID\""},
                 {[&] { show(diskPage); }, &diskPage, diskPage.unauthView(), "\"YandexDiskClientID\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        notices.texts.clear();
        c.show();
        ASSERT_TRUE(c.signIn->isVisible());
        ASSERT_TRUE(input::click(*c.signIn->authButton()));
        ASSERT_TRUE(waitUntil([&] { return !notices.texts.isEmpty(); }));
        EXPECT_TRUE(notices.texts[0].contains(c.setting)) << notices.texts[0].toStdString();
        EXPECT_TRUE(notices.texts[0].contains("defaults.conf")) << notices.texts[0].toStdString();
        EXPECT_EQ(sheets.made, 0) << "a sign-in page was opened";
        EXPECT_TRUE(sheets.browser.visited().isEmpty());
        c.page->hide();
    }
}

} // namespace
