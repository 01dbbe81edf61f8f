// The Box page of the Account pane, used as a user uses it: the sign-in button opens Box's page
// in a (stub) browser whose redirect signs the page in; a saved folder two levels down is shown
// with its full path once its tree is linked up to the root; going back, into another folder and
// saving stores that folder's id; a token Box refuses, or signing out, shows the sign-in block.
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
#include "preferences/services/box/TRBoxComSettingsView.h"
#include "settings/TRSettingsManager.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeBox.h"
#include "support/FakeKeychain.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "widgets/TREditorTextButton.h"

#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QToolButton>

#include <gtest/gtest.h>

namespace box_page_test {

using namespace tavrilen::test;

class BoxPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", box.endpoints())));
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
        line.resize(300, 24);
        page = std::make_unique<TRBoxComSettingsView>(
            TRBoxComSettingsView::Environment{*settings, uploads,
                                              [] { return TRBoxComClient{FakeBox::clientId, FakeBox::clientSecret}; },
                                              [this] { return sheets.make(); }, [this] { ++changes; }, false},
            QSize(372, 347));
    }
    void TearDown() override { EXPECT_EQ(box.problems(), QStringList()); }
    void signedIn(const QString& folder)
    {
        box.issueTokens();
        auto account = settings->accounts()->boxCom();
        ASSERT_TRUE(account->setUserName(FakeBox::userName).ok());
        ASSERT_TRUE(account->setToken(box.accessToken()).ok());
        ASSERT_TRUE(account->setRefreshToken(box.refreshToken()).ok());
        account->setExpires(std::uint64_t(QDateTime::currentSecsSinceEpoch() + 3000));
        account->setDir(folder);
        account->setIsNull(false);
    }
    void show()
    {
        page->show();
        ASSERT_TRUE(input::exposed(*page));
        page->setLogoutLine(&line);
    }
    TRDirectoryChooserView& chooser() { return *page->authView(); }
    bool shows(const QString& path, const QStringList& folders)
    {
        return waitUntil(
            [&] { return !chooser().isListing() && chooser().pathField()->text() == path && chooser().folders() == folders; },
            10000);
    }
    void browseInto(const QString& name)
    {
        const auto items = chooser().tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        ASSERT_TRUE(input::click(*chooser().tableView()->viewport(), chooser().tableView()->visualItemRect(items[0]).center(), 2));
    }
    QString state()
    {
        return chooser().pathField()->text() + " [" + chooser().folders().join(",") + "] " + chooser().error();
    }

    QString home = useFreshHome();
    HttpsFake server;
    FakeBox box{server};
    TREndpoints endpoints;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRLogManager log{TRFolders::stateDir(), clock};
    FakeKeychain keychain;
    QNetworkAccessManager network;
    std::unique_ptr<TRSettingsManager> settings;
    TRUploadEnvironment uploads;
    BrowserSheets sheets;
    TRServiceLogoutLine line;
    int changes = 0;
    std::unique_ptr<TRBoxComSettingsView> page;
};

TEST_F(BoxPageTest, WithoutTheRegistrationNoSignInPageOpensAndTheUserLearnsTheSettings)
{
    struct Notices : TRUploadNotices {
        QStringList texts;
        void showTextMessage(const QString& text) override { texts << text; }
        void showSuccessMessage(const QString&, const QUrl&) override { }
        void showTavrilenErrorWithTitle(const QString&, const QJsonObject&) override { }
        void hide() override { }
    } notices;
    uploads.notices = [&notices] { return &notices; };
    page = std::make_unique<TRBoxComSettingsView>(
        TRBoxComSettingsView::Environment{*settings, uploads, [] { return TRBoxComClient{}; },
                                          [this] { return sheets.make(); }, {}, false},
        QSize(372, 347));
    show();
    ASSERT_TRUE(page->unauthView()->isVisible());
    ASSERT_TRUE(input::click(*page->unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return !notices.texts.isEmpty(); }));
    EXPECT_TRUE(notices.texts[0].contains("\"BoxClientID\"")) << notices.texts[0].toStdString();
    EXPECT_TRUE(notices.texts[0].contains("\"BoxClientSecret\"")) << notices.texts[0].toStdString();
    EXPECT_EQ(sheets.made, 0) << "Box's page was opened without a client id";
    EXPECT_TRUE(sheets.browser.visited().isEmpty());
}

TEST_F(BoxPageTest, SigningInFromThePageShowsTheUserAndTheRootFolders)
{
    box.addFolder("0", "Work");
    show();
    ASSERT_TRUE(page->unauthView()->isVisible());
    ASSERT_TRUE(input::click(*page->unauthView()->authButton()));
    ASSERT_TRUE(waitUntil([&] { return !settings->accounts()->boxCom()->isNull(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return chooser().isVisible(); }, 5000));
    EXPECT_FALSE(page->unauthView()->isVisible());
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(settings->accounts()->boxCom()->userName(), FakeBox::userName);
    EXPECT_TRUE(shows("/", {"Work"})) << state().toStdString();
    EXPECT_GE(changes, 1);
}

TEST_F(BoxPageTest, ASavedFolderIsShownWithItsFullPathAndAnotherChosenOneIsSavedByItsId)
{
    const QString work = box.addFolder("0", "Work");
    const QString photos = box.addFolder(work, "Photos");
    const QString notes = box.addFolder(work, "Notes");
    box.addFolder(photos, "2024");
    box.addFolder("0", "Private");
    signedIn(photos);
    show();
    ASSERT_TRUE(shows("/Work/Photos", {"2024"})) << state().toStdString();
    // Box was asked for the saved folder, then for its parent, then for the root.
    QStringList folderPaths;
    for (const auto& request : server.requests())
        if (request.path.startsWith("/box-api/2.0/folders/"))
            folderPaths << request.path.mid(21);
    EXPECT_TRUE(folderPaths.contains(photos) && folderPaths.contains(work) && folderPaths.contains("0/items"))
        << folderPaths.join(" ").toStdString();

    ASSERT_TRUE(input::click(*chooser().saveEditButton()));
    ASSERT_TRUE(waitUntil([&] { return chooser().backButton()->isEnabled(); }, 5000));
    ASSERT_TRUE(input::click(*chooser().backButton()));
    ASSERT_TRUE(shows("/Work", {"Photos", "Notes"})) << state().toStdString();
    browseInto("Notes");
    ASSERT_TRUE(shows("/Work/Notes", {})) << state().toStdString();
    ASSERT_TRUE(input::click(*chooser().saveEditButton()));
    EXPECT_EQ(settings->accounts()->boxCom()->dir(), notes);
    // Written: the next start has it.
    TRSettingsManager reread(TRSettingsManager::Environment{TRFolders::settingsDir(), &center, &log, nullptr,
                                                            [] { return QString(); }, {}, {}, &keychain,
                                                            TRFolders::defaultsFile(), nullptr});
    EXPECT_EQ(reread.accounts()->boxCom()->dir(), notes);
}

TEST_F(BoxPageTest, ARefusedTokenOrSigningOutShowsTheSignInBlock)
{
    for (const bool refused : {true, false}) {
        signedIn("0");
        if (refused)
            box.expireAccessToken();
        show();
        if (!refused) {
            ASSERT_TRUE(shows("/", {})) << state().toStdString();
            ASSERT_TRUE(input::click(*line.logoutLabel()));
        }
        EXPECT_TRUE(waitUntil([&] { return page->unauthView()->isVisible(); }, 10000)) << refused;
        EXPECT_FALSE(chooser().isVisible());
        EXPECT_TRUE(settings->accounts()->boxCom()->isNull());
        EXPECT_FALSE(keychain.allSecrets().contains(box.accessToken())) << refused;
    }
}

} // namespace box_page_test
