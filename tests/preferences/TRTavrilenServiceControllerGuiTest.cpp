// The Account pane: the service column (default on top with its caption, a dot on configured
// services), the page of the picked service in its frame, and "Make default" writing settings.json.
#include "UserInput.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceChooser.h"
#include "preferences/TRServiceLine.h"
#include "preferences/TRTavrilenServiceController.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrilen::test::runEventsFor;

struct AccountsPaneTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRTavrilenServiceController> pane;

    void make(int defaultService)
    {
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
        settings->setDefaultUploadService(unsigned(defaultService));
        pane = std::make_unique<TRTavrilenServiceController>(
            TRTavrilenServiceController::Environment{*settings, &center, {}, false}, QSize(532, 372));
        pane->show();
        ASSERT_TRUE(tavrilen::test::input::exposed(*pane.get()));
        runEventsFor(50);
    }
    QString shownTitle() const { return pane->shownServiceName(); }
    QPushButton* makeDefaultButton() const { return pane->makeDefaultButton(); }
    void clickRow(int service)
    {
        TRServiceLine* row = pane->chooser()->rowForService(service);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(tavrilen::test::input::click(*row));
        runEventsFor(50);
    }
    int storedDefault() const
    {
        QFile file(dir.path() + "/settings/settings.json");
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // Wherever the accounts keep it in the file.
        const std::function<int(const QJsonObject&)> find = [&find](const QJsonObject& object) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key() == "Default upload service")
                    return it.value().toInt(-1);
                if (it.value().isObject())
                    if (const int found = find(it.value().toObject()); found != -1)
                        return found;
            }
            return -1;
        };
        return find(QJsonDocument::fromJson(file.readAll()).object());
    }
};

TEST_F(AccountsPaneTest, TheDefaultServiceIsOnTopWithItsPageShownAndItsButtonDisabled)
{
    const struct {
        int service;
        const char* title;
        QStringList column;
    } cases[] = {
        {0,
         "Tavrilen",
         {"Tavrilen", "FTP", "SFTP", "WebDAV", "Amazon S3", "Evernote", "Dropbox", "Yandex.disk", "Box.com", "CloudApp",
          "Google Drive"}},
        {5,
         "Dropbox",
         {"Dropbox", "Tavrilen", "FTP", "SFTP", "WebDAV", "Amazon S3", "Evernote", "Yandex.disk", "Box.com", "CloudApp",
          "Google Drive"}},
        {13,
         "iCloud",
         {"Tavrilen", "FTP", "SFTP", "WebDAV", "Amazon S3", "Evernote", "Dropbox", "Yandex.disk", "Box.com", "CloudApp",
          "Google Drive"}},
    };
    for (const auto& c : cases) {
        make(c.service);
        EXPECT_EQ(pane->chooser()->titlesFromTop(), c.column) << c.service;
        EXPECT_EQ(shownTitle(), c.title);
        EXPECT_FALSE(makeDefaultButton()->isEnabled()) << c.service;
        EXPECT_EQ(makeDefaultButton()->text(), "Default");
        // Every page exists from the start; only the shown one is visible.
        int visible = 0;
        for (int service : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
            ASSERT_NE(pane->pageForService(service), nullptr) << service;
            visible += pane->pageForService(service)->isVisible();
        }
        EXPECT_EQ(visible, 1);
    }
}

TEST_F(AccountsPaneTest, PickingARowShowsItsPageAndMakeDefaultWritesTheSettings)
{
    make(0);
    clickRow(4);
    EXPECT_EQ(shownTitle(), "Amazon S3");
    EXPECT_TRUE(pane->pageForService(4)->isVisible());
    EXPECT_FALSE(pane->pageForService(0)->isVisible());
    EXPECT_TRUE(makeDefaultButton()->isEnabled());
    EXPECT_EQ(makeDefaultButton()->text(), "Make default");
    EXPECT_TRUE(pane->chooser()->rowForService(4)->selected());
    EXPECT_FALSE(pane->chooser()->rowForService(0)->selected());

    clickRow(1);
    EXPECT_EQ(shownTitle(), "sFTP");
    ASSERT_TRUE(tavrilen::test::input::click(*makeDefaultButton()));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return settings->defaultUploadService() == 1; }));
    EXPECT_EQ(storedDefault(), 1);
    EXPECT_FALSE(makeDefaultButton()->isEnabled());
    EXPECT_EQ(pane->chooser()->titlesFromTop().first(), "SFTP");
}

TEST_F(AccountsPaneTest, AServiceWithoutAPageShowsTheMakersAndConfiguredServicesCarryADot)
{
    make(0);
    pane->restoreWithSelectedService(255);
    runEventsFor(50);
    EXPECT_EQ(shownTitle(), "Tavrilen");
    for (int service = 0; service <= 10; ++service)
        EXPECT_EQ(pane->chooser()->rowForService(service)->inTune(), settings->isServiceConfigured(unsigned(service)))
            << service;
    auto account = settings->accounts()->ftp();
    ASSERT_TRUE(account->setHost(QStringLiteral("127.0.0.1")).ok());
    ASSERT_TRUE(account->setUserName(QStringLiteral("me")).ok());
    account->setIsNull(false);
    pane->restoreTunes();
    EXPECT_EQ(pane->chooser()->rowForService(2)->inTune(), settings->isServiceConfigured(2u));
}

} // namespace
