// The Evernote page of the Account pane used as a user uses it, against the Evernote fake: the
// stored notebook is selected in the list; a click on another notebook in edit mode and save
// store it; edit and save without a click keep the stored one and still write the settings; a
// notebook that no longer exists selects nothing; a refused listing shows why with an empty
// list; signing out clears the account.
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
#include "preferences/services/evernote/TREvernoteSettingView.h"
#include "settings/TRSettingsManager.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeEvernote.h"
#include "support/FakeKeychain.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QToolButton>

#include <gtest/gtest.h>

namespace evernote_page_test {

using namespace tavrilen::test;

class EvernotePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fake.isRunning())
            GTEST_SKIP() << "the Evernote fake needs python3-thrift (tools/deps)";
        ASSERT_TRUE(endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", fake.endpoints())));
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
        fake.set("notebooks", QJsonArray{QJsonArray{"nb-default", "First Notebook"}, QJsonArray{"nb-shots", "Shots"},
                                         QJsonArray{"nb-work", "Work"}});
        auto account = settings->accounts()->evernote();
        account->setIsNull(false);
        account->setDisplayName(FakeEvernote::username);
        account->setToken(fake.authToken());
        account->setUserId(FakeEvernote::userId);
        account->setShard(fake.prefix());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(fake.problems(), QStringList());
        }
    }
    std::unique_ptr<TREvernoteSettingView> makePage()
    {
        auto page = std::make_unique<TREvernoteSettingView>(
            TREvernoteSettingView::Environment{*settings, uploads, [this] { return sheets.make(); },
                                               [] { return FakeEvernote::consumerKey; },
                                               [] { return FakeEvernote::consumerSecret; }, {}, false},
            QSize(373, 347));
        page->show();
        EXPECT_TRUE(input::exposed(*page));
        page->setLogoutLine(&line);
        return page;
    }
    static bool listed(TREvernoteSettingView& page)
    {
        return waitUntil([&] { return !page.authView()->isListing() && !page.authView()->folders().isEmpty(); }, 10000);
    }
    static QStringList selected(TREvernoteSettingView& page)
    {
        QStringList names;
        for (const auto* item : page.authView()->tableView()->selectedItems())
            names << item->text();
        return names;
    }
    // The edit/save button; each press at another point of it (the pointer must move for the
    // desktop to tell that it went there).
    bool pressEditSave(TREvernoteSettingView& page)
    {
        QToolButton* button = page.authView()->saveEditButton();
        ++m_presses;
        return input::click(*button, QPoint(button->width() / 2 + (m_presses % 2 ? -4 : 4), button->height() / 2));
    }
    static QByteArray settingsFile()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString home = useFreshHome();
    FakeEvernote fake;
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
    int m_presses = 0;
};

TEST_F(EvernotePageTest, AClickedNotebookIsStoredAndSavingWithoutAClickKeepsTheStoredOne)
{
    auto account = settings->accounts()->evernote();
    account->setNotebook(QStringLiteral("nb-work"));
    account->setNotebookName(QStringLiteral("Work"));
    auto page = makePage();
    ASSERT_TRUE(page->authView()->isVisible());
    EXPECT_EQ(line.username(), FakeEvernote::username);
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(page->authView()->folders(), (QStringList{"First Notebook", "Shots", "Work"}));
    EXPECT_EQ(selected(*page), QStringList{"Work"});
    EXPECT_EQ(page->authView()->pathField()->text(), "Work");

    // Edit, then save at once: the stored notebook stays and the settings are written.
    ASSERT_TRUE(pressEditSave(*page));
    ASSERT_TRUE(pressEditSave(*page));
    EXPECT_EQ(account->notebook(), "nb-work");
    EXPECT_TRUE(settingsFile().contains("nb-work"));

    // Edit, a click on "Shots", save.
    ASSERT_TRUE(pressEditSave(*page));
    ASSERT_TRUE(waitUntil([&] { return page->authView()->tableView()->isEnabled(); }, 5000));
    QListWidget* table = page->authView()->tableView();
    ASSERT_TRUE(input::click(*table->viewport(), table->visualItemRect(table->item(1)).center()));
    EXPECT_EQ(page->authView()->pathField()->text(), "Shots");
    ASSERT_TRUE(pressEditSave(*page));
    EXPECT_EQ(account->notebook(), "nb-shots");
    EXPECT_EQ(account->notebookName(), "Shots");
    EXPECT_TRUE(settingsFile().contains("nb-shots"));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(selected(*page), QStringList{"Shots"});
}

TEST_F(EvernotePageTest, AGoneNotebookSelectsNothingAndARefusedListingSaysWhy)
{
    struct Row {
        bool refuse;
        QStringList names;
        bool errorShown;
    };
    settings->accounts()->evernote()->setNotebook(QStringLiteral("nb-deleted"));
    for (const Row& row : {Row{false, {"First Notebook", "Shots", "Work"}, false}, Row{true, {}, true}}) {
        fake.set("refuseToken", row.refuse ? QJsonValue(true) : QJsonValue());
        auto page = makePage();
        ASSERT_TRUE(waitUntil([&] { return fake.calls().count("listNotebooks") > 0 && !page->authView()->isListing(); },
                              10000));
        runEventsFor(300);
        EXPECT_EQ(page->authView()->folders(), row.names);
        EXPECT_TRUE(selected(*page).isEmpty());
        EXPECT_EQ(page->authView()->error().isEmpty(), !row.errorShown) << page->authView()->error().toStdString();
    }
}

TEST_F(EvernotePageTest, SigningOutClearsTheWholeAccount)
{
    auto account = settings->accounts()->evernote();
    account->setNotebook(QStringLiteral("nb-work"));
    auto page = makePage();
    ASSERT_TRUE(listed(*page));
    ASSERT_TRUE(input::click(*line.logoutLabel()));
    EXPECT_TRUE(page->unauthView()->isVisible());
    EXPECT_TRUE(account->isNull());
    for (const auto& value : {account->token(), account->userId(), account->shard(), account->notebook()})
        EXPECT_FALSE(value.has_value());
    EXPECT_FALSE(settingsFile().contains("nb-work"));
}

} // namespace evernote_page_test
