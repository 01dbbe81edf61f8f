// The frames the Account pane's pages sit in: the cloud services' frame with its public-links
// check boxes and "Make default", the storage and maker frames with their panels, titles and the
// S3 "Clear", and the names they turn into service numbers.
#include "UserInput.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRBackSFTPView.h"
#include "preferences/TRCredentialsPage.h"
#include "preferences/TRDefaultBackView.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceNames.h"
#include "preferences/TRServiceViewProtocol.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRServiceChooser.h"
#include "preferences/TRServiceLine.h"
#include "preferences/TRSettingsWindow.h"
#include "preferences/TRTavrilenServiceController.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The service column: a row for each numbered service and one for the synced folder.
constexpr int serviceColumn = TRServiceChooser::rowHeight * TRServiceChooser::rowCount;

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;
namespace input = tavrilen::test::input;

struct CloudPage : QWidget, TRServiceViewProtocol {
    using QWidget::QWidget;
    int linesReceived = 0;
    void setLogoutLine(TRServiceLogoutLine* line) override
    {
        ++linesReceived;
        line->setLogged(false);
    }
};

struct FramesTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings;
    std::vector<QString> posted;
    QObject watcher;

    void SetUp() override
    {
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
        for (const char* name : {"default service changed", "S3 settings clear"})
            center.addObserver(QString::fromLatin1(name), &watcher,
                               [this](const QString& n, const QObject*, const QVariantMap&) { posted.push_back(n); });
    }
    void TearDown() override { center.removeObserver(&watcher); }
    // A value of settings.json as written, wherever the tree keeps it.
    QJsonValue stored(const QString& key) const
    {
        QFile file(dir.path() + "/settings/settings.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const std::function<QJsonValue(const QJsonObject&)> find = [&](const QJsonObject& object) -> QJsonValue {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key() == key)
                    return it.value();
                if (it.value().isObject())
                    if (const QJsonValue found = find(it.value().toObject()); !found.isUndefined())
                        return found;
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        return find(QJsonDocument::fromJson(file.readAll()).object());
    }
    int count(const char* name) const { return int(std::count(posted.begin(), posted.end(), QString::fromLatin1(name))); }
};

TEST(ServiceNames, NamesAndTitlesTurnIntoTheirServiceNumbers)
{
    const struct {
        const char* text;
        int asName;
        int asTitle;
    } cases[] = {
        {"Dropbox", 5, 255},  {"Yandex.disk", 7, 255}, {"CloudApp", 9, 255}, {"Evernote", 6, 255},
        {"Box.com", 8, 255},  {"iCloud", 13, 13},      {"Google Drive", 10, 255}, {"Amazon S3", -1, 4},
        {"FTP", -1, 2},       {"sFTP", -1, 1},         {"SFTP", -1, 255},    {"WebDAV", -1, 3},
        {"Tavrilen", -1, 0},  {"", -1, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TRServiceNames::serviceForName(QString::fromUtf8(c.text)), c.asName) << c.text;
        EXPECT_EQ(TRServiceNames::serviceForTitle(QString::fromUtf8(c.text)), c.asTitle) << c.text;
    }
}

TEST_F(FramesTest, TheDropboxCheckBoxIsMadeOnceHiddenForOtherServicesAndKeepsItsState)
{
    settings->setDropboxLinksArePublic(true);
    TRServiceBackView frame({*settings, &center, false}, QSize(414, 407));
    auto* dropbox = new CloudPage(&frame);
    auto* evernote = new CloudPage(&frame);
    for (CloudPage* page : {dropbox, evernote})
        page->setGeometry(TRGeometry::flipped(QRectF(20, 22, 374, 347), 407).toRect());
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    EXPECT_EQ(frame.dropboxButton(), nullptr) << "made on first use";

    frame.setServiceName("Dropbox");
    frame.setInformativeView(dropbox);
    QCheckBox* box = frame.dropboxButton();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked()) << "starts in the stored state";
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(frame.googleDriveButton(), nullptr);
    // The button ends 13 points from the right edge; the check box sits to its left on its row.
    QPushButton* button = frame.makeDefaultButton();
    EXPECT_EQ(button->geometry().right() + 1, 414 - 13);
    EXPECT_LT(box->geometry().right(), button->geometry().left() + 10);
    EXPECT_EQ(box->geometry().center().y(), button->geometry().center().y());
    EXPECT_GE(box->y(), 0);

    frame.setServiceName("Evernote");
    frame.setInformativeView(evernote);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(dropbox->isVisible());

    frame.setServiceName("Dropbox");
    frame.setInformativeView(dropbox);
    EXPECT_EQ(frame.dropboxButton(), box) << "made once";
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isChecked());

    // Turned off by the user: stored and written at once.
    ASSERT_TRUE(input::click(*box, QPoint(8, box->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return !box->isChecked(); }));
    EXPECT_FALSE(settings->dropboxLinksArePublic());
    EXPECT_EQ(stored("Dropbox links"), QJsonValue(false));
    ASSERT_TRUE(input::click(*box, QPoint(8, box->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return box->isChecked(); }));
    EXPECT_EQ(stored("Dropbox links"), QJsonValue(true));
}

TEST_F(FramesTest, MakeDefaultOnGoogleDriveWritesTheSettingsPostsOnceAndHandsTheLineAgain)
{
    settings->setDefaultUploadService(0);
    TRServiceBackView frame({*settings, &center, false}, QSize(414, 407));
    auto* drive = new CloudPage(&frame);
    drive->setGeometry(TRGeometry::flipped(QRectF(20, 22, 374, 347), 407).toRect());
    frame.setServiceName("Google Drive");
    frame.setInformativeView(drive);
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    ASSERT_NE(frame.googleDriveButton(), nullptr);
    EXPECT_FALSE(frame.googleDriveButton()->isChecked());
    QPushButton* button = frame.makeDefaultButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Make default");
    EXPECT_EQ(drive->linesReceived, 1);
    ASSERT_TRUE(input::click(*button));
    ASSERT_TRUE(waitUntil([&] { return settings->defaultUploadService() == 10; }));
    EXPECT_EQ(stored("Default upload service"), QJsonValue(10));
    EXPECT_EQ(button->text(), "Default");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(count("default service changed"), 1);
    EXPECT_EQ(drive->linesReceived, 2);
    // The panel is the page's place without its top 40 points.
    EXPECT_EQ(frame.panelRect(), QRectF(drive->geometry()).adjusted(0, 40, 0, 0).adjusted(-0.5, -0.5, 0.5, 0.5));

    // The one public-links switch sets the flag the upload reads, and shows the stored state
    // when the page is shown again after the flag changed elsewhere.
    QCheckBox* box = frame.googleDriveButton();
    ASSERT_TRUE(input::click(*box, QPoint(8, box->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return settings->googleDriveLinksArePublic(); }));
    EXPECT_EQ(stored("Google drive links"), QJsonValue(true));
    settings->setGoogleDriveLinksArePublic(false);
    frame.setInformativeView(drive);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(settings->googleDriveLinksArePublic());
}

TEST_F(FramesTest, ClearShowsOnlyOnTheS3FrameAndOnlyAsksThePageToClear)
{
    settings->setDefaultUploadService(0);
    int cleared = 0;
    const struct {
        const char* title;
        bool clearShown;
    } cases[] = {{"Amazon S3", true}, {"sFTP", false}, {"FTP", false}, {"WebDAV", false}, {"Tavrilen", false}};
    // One frame shown once, given each title in turn, as the storage frame is shared.
    TRBackSFTPView frame({*settings, &center, false}, QSize(414, 406));
    frame.setRectToDraw(QRectF(20, 57, 374, 269));
    frame.setClearAction([&cleared] { ++cleared; });
    frame.setServiceTitle(QStringLiteral("sFTP"));
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    runEventsFor(200);
    for (const auto& c : cases) {
        frame.setServiceTitle(QString::fromLatin1(c.title));
        EXPECT_EQ(frame.clearS3Button()->isVisible(), c.clearShown) << c.title;
        EXPECT_EQ(frame.titleLabel()->text(), c.title);
        // "Make default" ends 13 points from the right edge, 328 points up (its bottom).
        EXPECT_EQ(frame.makeDefaultButton()->geometry().right() + 1, 414 - 13);
        EXPECT_EQ(frame.makeDefaultButton()->geometry().bottom() + 1, 406 - 328);
        if (!c.clearShown)
            continue;
        EXPECT_LT(frame.clearS3Button()->geometry().right(), frame.makeDefaultButton()->geometry().left());
        const QString title = frame.serviceTitle();
        const QString buttonText = frame.makeDefaultButton()->text();
        ASSERT_TRUE(input::click(*frame.clearS3Button()));
        ASSERT_TRUE(waitUntil([&] { return cleared == 1; }));
        EXPECT_EQ(count("S3 settings clear"), 1);
        EXPECT_EQ(frame.serviceTitle(), title);
        EXPECT_EQ(frame.makeDefaultButton()->text(), buttonText);
        EXPECT_TRUE(frame.makeDefaultButton()->isEnabled());
    }
    EXPECT_EQ(count("S3 settings clear"), 1);
}

TEST_F(FramesTest, TheStorageFramesMakeDefaultWritesItsServiceAfterTheClick)
{
    settings->setDefaultUploadService(0);
    TRBackSFTPView frame({*settings, &center, false}, QSize(414, 406));
    frame.setRectToDraw(QRectF(20, 81, 374, 245));
    frame.setServiceTitle("WebDAV");
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    EXPECT_EQ(frame.makeDefaultButton()->text(), "Make default");
    ASSERT_TRUE(input::click(*frame.makeDefaultButton()));
    ASSERT_TRUE(waitUntil([&] { return count("default service changed") == 1; }));
    EXPECT_EQ(settings->defaultUploadService(), 3);
    EXPECT_EQ(stored("Default upload service"), QJsonValue(3));
    EXPECT_EQ(frame.makeDefaultButton()->text(), "Default");
    EXPECT_FALSE(frame.makeDefaultButton()->isEnabled());
    // The panel is the rectangle the pane gave, counted from the bottom edge.
    EXPECT_EQ(TRGeometry::flipped(frame.panelRect(), 406), QRectF(20, 81, 374, 245));
}

TEST_F(FramesTest, TheMakersPanelFollowsTheSignInFormsHeightAndTheLanguage)
{
    const struct {
        bool russian;
        const char* notification; // posted before the check, or none
        QRectF panel;             // from the bottom-left corner
    } cases[] = {
        {false, nullptr, QRectF(20, 112, 374, 214)},
        {false, "expand tavrilen view register", QRectF(20, 82, 374, 244)},
        {false, "expand tavrilen view login", QRectF(20, 112, 374, 214)},
        {true, nullptr, QRectF(20, 112, 374, 204)},
    };
    for (const auto& c : cases) {
        TRBackSFTPView frame({*settings, &center, c.russian}, QSize(414, 406));
        frame.setRectToDraw(QRectF(20, 200, 374, 127));
        frame.setServiceTitle("Tavrilen");
        if (c.notification)
            center.post(QString::fromLatin1(c.notification));
        runEventsFor(20);
        EXPECT_EQ(TRGeometry::flipped(frame.panelRect(), 406), c.panel) << (c.notification ? c.notification : "-");
        EXPECT_EQ(frame.clearS3Button()->text(), c.russian ? QStringLiteral("Очистить") : QStringLiteral("Clear"));
    }
    TRServiceBackView russian({*settings, &center, true}, QSize(424, 407));
    auto* page = new CloudPage(&russian);
    russian.setServiceName("Dropbox");
    russian.setInformativeView(page);
    ASSERT_NE(russian.dropboxButton(), nullptr);
    EXPECT_EQ(russian.dropboxButton()->text(), QStringLiteral("Публичные ссылки"));
}

TEST_F(FramesTest, TheHolderOfTheMakersSignInIsSeeThroughWithItsTitleAtItsPlace)
{
    TRDefaultBackView holder(QSize(414, 406));
    EXPECT_EQ(holder.titleLabel(), nullptr);
    holder.setServiceTitle("Tavrilen");
    ASSERT_NE(holder.titleLabel(), nullptr);
    EXPECT_EQ(holder.titleLabel()->x(), 28);
    EXPECT_EQ(holder.titleLabel()->geometry().bottom() + 1, 406 - 329);
    EXPECT_EQ(holder.titleLabel()->font().pixelSize(), 24);
    EXPECT_TRUE(holder.testAttribute(Qt::WA_TranslucentBackground));
}

// A cloud page as the later pages are: it fills the line it is handed.
struct SignedInCloudPage : QWidget, TRServiceViewProtocol {
    using QWidget::QWidget;
    std::vector<TRServiceLogoutLine*> lines;
    QString user;
    void setLogoutLine(TRServiceLogoutLine* line) override
    {
        lines.push_back(line);
        line->setUsername(user);
        line->setLogged(!user.isEmpty());
    }
};

TEST_F(FramesTest, TheCloudFrameHandsItsOneLineToEveryPageEachTimeItIsShown)
{
    TRServiceBackView frame({*settings, &center, false}, QSize(414, 407));
    auto* signedIn = new SignedInCloudPage(&frame);
    signedIn->user = QStringLiteral("someone@example.org");
    auto* signedOut = new SignedInCloudPage(&frame);
    auto* plain = new QWidget(&frame);
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    TRServiceLogoutLine* line = frame.logoutLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->logged());
    EXPECT_EQ(line->geometry(), QRect(0, 407 - 20, 414, 20)) << "along the bottom edge";

    frame.setInformativeView(signedIn);
    EXPECT_TRUE(line->logged());
    EXPECT_EQ(line->username(), "someone@example.org");
    frame.setInformativeView(signedOut);
    EXPECT_FALSE(line->logged());
    frame.setInformativeView(plain);
    EXPECT_FALSE(line->isVisible()) << "a page that does not fill the line shows none";
    frame.setInformativeView(signedIn);
    EXPECT_TRUE(line->isVisible());
    frame.setInformativeView(signedIn);
    EXPECT_EQ(signedIn->lines, (std::vector<TRServiceLogoutLine*>{line, line, line}));
    EXPECT_EQ(signedOut->lines.size(), 1u);
    EXPECT_TRUE(line->logged());
}

TEST_F(FramesTest, InRussianTheCloudPagesMakeThePaneAndTheWindowWiderThanTheOthers)
{
    // 138 + 414 + 10 on the maker's and storage pages, 138 + 424 + 10 on the cloud pages.
    settings->setDefaultUploadService(0);
    TRSettingsWindow::Environment env;
    env.productName = QStringLiteral("Tavrilen");
    env.russian = true;
    env.makePane = [this](int tag, QSize size, QWidget* parent) -> TRSettingsPane* {
        if (tag == TRSettingsWindow::Account)
            return new TRTavrilenServiceController({*settings, &center, {}, true}, size, parent);
        return new TRPendingPane(QStringLiteral("-"), size, parent);
    };
    TRSettingsWindow window(std::move(env));
    window.showAt(TRSettingsWindow::Account);
    ASSERT_TRUE(input::exposed(window));
    runEventsFor(100);
    auto* pane = static_cast<TRTavrilenServiceController*>(window.viewForTag(TRSettingsWindow::Account));
    EXPECT_EQ(window.width(), 562);
    EXPECT_EQ(pane->width(), 562);
    const struct {
        int service;
        int width;
    } cases[] = {{5, 572}, {2, 562}, {10, 572}, {0, 562}};
    for (const auto& c : cases) {
        ASSERT_TRUE(input::click(*pane->chooser()->rowForService(c.service)));
        EXPECT_TRUE(waitUntil([&] { return window.width() == c.width; })) << c.service << ": " << window.width();
        EXPECT_EQ(pane->width(), c.width);
        EXPECT_EQ(window.height(), serviceColumn + 64) << "as high as the service column and the toolbar";
    }
    // Asked for by number: the same rule.
    window.showAtAccountWithSelectedService(13);
    EXPECT_TRUE(waitUntil([&] { return window.width() == 572; })) << window.width();
}

// A page that keeps credentials: it notes when the pane reloads or stores it.
struct CredentialsPage : QWidget, TRCredentialsPage {
    CredentialsPage(int service, QStringList* trace, QWidget* parent)
        : QWidget(parent)
        , service(service)
        , trace(trace)
    {
    }
    int service;
    QStringList* trace;
    void reloadCredentials() override { *trace << QString("reload %1").arg(service); }
    void flushCredentials() override { *trace << QString("flush %1").arg(service); }
};

TEST_F(FramesTest, ThePaneReloadsThePageItShowsAndStoresTheEditedPageTheUserLeaves)
{
    settings->setDefaultUploadService(1);
    QStringList trace;
    TRTavrilenServiceController::Environment env{*settings, &center, {}, false};
    env.makePage = [&trace](int service, QSize size, QWidget* frame) -> QWidget* {
        auto* page = new CredentialsPage(service, &trace, frame);
        page->resize(size);
        return page;
    };
    TRTavrilenServiceController pane(env, QSize(532, 372));
    pane.show();
    ASSERT_TRUE(input::exposed(pane));
    runEventsFor(50);
    EXPECT_EQ(trace, QStringList{"reload 1"}) << "the default service's page, once";
    const struct {
        int service;
        QStringList expected; // what the pick adds
    } picks[] = {
        {3, {"flush 1", "reload 3"}},  // storage pages store what was typed when left
        {5, {"flush 3", "reload 5"}},
        {10, {}},                      // Dropbox keeps nothing; Google Drive reloads itself
        {4, {"flush 10", "reload 4"}},
        {0, {"flush 4", "reload 0"}},
    };
    for (const auto& pick : picks) {
        trace.clear();
        ASSERT_TRUE(input::click(*pane.chooser()->rowForService(pick.service)));
        EXPECT_TRUE(waitUntil([&] { return pane.shownServiceName() == TRTavrilenServiceController::titleForService(pick.service); }));
        runEventsFor(50);
        EXPECT_EQ(trace, pick.expected) << pick.service;
        // Only the picked page is on screen.
        for (int service : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13})
            EXPECT_EQ(pane.pageForService(service)->isVisible(), service == pick.service) << service;
    }
    // Two refreshes in a row: two reloads, in order, later on the main thread.
    trace.clear();
    center.post("Refresh settings View");
    center.post("Refresh settings View");
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return trace.size() == 2; }));
    EXPECT_EQ(trace, (QStringList{"reload 0", "reload 0"}));
}

TEST_F(FramesTest, AskedForAPaneTheOpenWindowGlidesToItsSizeButNotForFontsOrAServicesPage)
{
    TRSettingsWindow::Environment env;
    env.productName = QStringLiteral("Tavrilen");
    env.makePane = [this](int tag, QSize size, QWidget* parent) -> TRSettingsPane* {
        if (tag == TRSettingsWindow::Account)
            return new TRTavrilenServiceController({*settings, &center, {}, false}, size, parent);
        return new TRPendingPane(QStringLiteral("-"), size, parent);
    };
    TRSettingsWindow window(std::move(env));
    window.showAt(TRSettingsWindow::General);
    ASSERT_TRUE(input::exposed(window));
    EXPECT_EQ(window.height(), 372 + 64);
    // A service's page: at once.
    window.showAtAccountWithSelectedService(2);
    EXPECT_EQ(window.height(), serviceColumn + 64);
    // Another pane: the window glides there, keeping its top edge.
    runEventsFor(100);
    const int top = window.geometry().top();
    window.showAt(TRSettingsWindow::General);
    EXPECT_EQ(window.currentTag(), int(TRSettingsWindow::General));
    EXPECT_EQ(window.height(), serviceColumn + 64) << "not yet";
    // The pane's content fades in as the window glides, and is then drawn plainly.
    QWidget* general = window.viewForTag(TRSettingsWindow::General);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(general->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return window.height() == 372 + 64; }, 3000)) << window.height();
    EXPECT_TRUE(waitUntil([&] { return general->graphicsEffect() == nullptr; }, 3000));
    EXPECT_EQ(window.geometry().top(), top);
    // Fonts: at once, and without a fade.
    window.showAtAccountWithSelectedService(0);
    EXPECT_EQ(window.height(), serviceColumn + 64);
    EXPECT_EQ(window.viewForTag(TRSettingsWindow::Account)->graphicsEffect(), nullptr);
    window.showAt(TRSettingsWindow::Fonts);
    EXPECT_EQ(window.height(), 372 + 64);
    EXPECT_EQ(window.viewForTag(TRSettingsWindow::Fonts)->graphicsEffect(), nullptr);
}

} // namespace
