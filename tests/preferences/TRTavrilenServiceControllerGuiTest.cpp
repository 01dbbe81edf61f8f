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
#include <QImage>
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
          "Google Drive", "Synced Folder"}},
        {5,
         "Dropbox",
         {"Dropbox", "Tavrilen", "FTP", "SFTP", "WebDAV", "Amazon S3", "Evernote", "Yandex.disk", "Box.com", "CloudApp",
          "Google Drive", "Synced Folder"}},
        // The synced folder (iCloud Drive's stand-in) has its row under the others, so that its
        // page can be reached again; as the default it goes on top like any other.
        {13,
         "iCloud",
         {"Synced Folder", "Tavrilen", "FTP", "SFTP", "WebDAV", "Amazon S3", "Evernote", "Dropbox", "Yandex.disk",
          "Box.com", "CloudApp", "Google Drive"}},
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
}

TEST_F(AccountsPaneTest, SigningInAndOutOnAPageMovesItsDotWithoutTheChooserBeingShownAgain)
{
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
    settings->setDefaultUploadService(2);
    // The FTP page as far as its account goes: "Sign in" stores a usable account and writes the
    // settings, "Sign out" clears it and writes them, as the service pages do.
    const auto makePage = [this](int service, QSize size, QWidget* parent) -> QWidget* {
        if (service != 2)
            return nullptr;
        auto* page = new QWidget(parent);
        page->resize(size);
        auto* signIn = new QPushButton(QStringLiteral("Sign in"), page);
        signIn->setGeometry(10, 10, 100, 30);
        auto* signOut = new QPushButton(QStringLiteral("Sign out"), page);
        signOut->setGeometry(10, 50, 100, 30);
        QObject::connect(signIn, &QPushButton::clicked, page, [this] {
            auto account = settings->accounts()->ftp();
            ASSERT_TRUE(account->setHost(QStringLiteral("127.0.0.1")).ok());
            ASSERT_TRUE(account->setUserName(QStringLiteral("me")).ok());
            account->setIsNull(false);
            settings->flushSettings();
        });
        QObject::connect(signOut, &QPushButton::clicked, page, [this] {
            settings->accounts()->ftp()->clearAccount();
            settings->flushSettings();
        });
        return page;
    };
    pane = std::make_unique<TRTavrilenServiceController>(
        TRTavrilenServiceController::Environment{*settings, &center, makePage, false}, QSize(532, 372));
    pane->show();
    ASSERT_TRUE(tavrilen::test::input::exposed(*pane.get()));
    TRServiceLine* ftp = pane->chooser()->rowForService(2);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return pane->pageForService(2)->isVisible(); }));
    EXPECT_FALSE(ftp->inTune());
    const auto button = [&](const QString& text) {
        for (QPushButton* found : pane->pageForService(2)->findChildren<QPushButton*>())
            if (found->text() == text)
                return found;
        return static_cast<QPushButton*>(nullptr);
    };
    ASSERT_TRUE(tavrilen::test::input::click(*button("Sign in")));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return ftp->inTune(); }));
    ASSERT_TRUE(tavrilen::test::input::click(*button("Sign out")));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !ftp->inTune(); }));
}

TEST_F(AccountsPaneTest, EachRowShowsItsIconAndTitleAtTheirPlacesAndTheDefaultItsCaption)
{
    make(10);
    EXPECT_EQ(TRServiceLine::defaultCaption(), "default") << "the string table's TRDefaultStr";
    for (int service : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
        TRServiceLine* row = pane->chooser()->rowForService(service);
        ASSERT_NE(row, nullptr) << service;
        EXPECT_FALSE(row->icon().isNull()) << service;
        // Google Drive's icon is 18 points and starts 8 in; the maker's starts 7 in, the others 5.
        const QRect icon = row->iconRect();
        EXPECT_EQ(icon.size(), service == 10 ? QSize(18, 18) : QSize(16, 16)) << service;
        EXPECT_EQ(icon.left(), service == 10 ? 8 : service == 0 ? 7 : 5) << service;
        EXPECT_NEAR(icon.center().y(), TRServiceChooser::rowHeight / 2, 1) << service;
        // The title starts 30 points in; the default's is raised 5 points over its caption.
        const QRect title = row->titleRect();
        EXPECT_EQ(title.left(), 30) << service;
        const int centred = (TRServiceChooser::rowHeight - title.height() + 1) / 2;
        EXPECT_EQ(title.top(), service == 10 ? centred - 5 : centred) << service;
    }
    // The icon is drawn where it is said to be: the row's picture differs there from its ground.
    TRServiceLine* drive = pane->chooser()->rowForService(10);
    const QImage shot = drive->grab().toImage();
    const QRect icon = drive->iconRect();
    int drawn = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            drawn += shot.pixelColor(x * shot.width() / drive->width(), y * shot.height() / drive->height())
                     != QColor(0x2c, 0x2c, 0x2c);
    EXPECT_GT(drawn, 20);
}

} // namespace
