// The service pages of the Account pane, used as a user uses them: fields typed and left, the
// account and the settings file read back, the password only in the keyring; the synced
// folder's chooser browsing the real folder; the maker's summary lines.
#include "UserInput.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/TRBackSFTPView.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRTavrilenServiceController.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRAccountPageParts.h"
#include "preferences/services/TRAccountPages.h"
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/ftp/TRFTPView.h"
#include "preferences/services/icloud/TRiCloudSettingsView.h"
#include "preferences/services/s3/TRS3SettingsView.h"
#include "platform/TRWorkspace.h"
#include "foundation/TREndpoints.h"
#include "preferences/services/sftp/TRSFTPView.h"
#include "preferences/services/tavrilen/TRTavrilenAccountView.h"
#include "preferences/services/webdav/TRWebDAVView.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "widgets/TREditorTextButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using tavrilen::test::runEventsFor;
namespace input = tavrilen::test::input;

struct RecordedNotices : TRUploadNotices {
    QStringList texts;
    void showTextMessage(const QString& text) override { texts << text; }
    void showSuccessMessage(const QString&, const QUrl&) override { }
    void showTavrilenErrorWithTitle(const QString&, const QJsonObject&) override { }
    void hide() override { }
};

struct AccountPagesTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    RecordedNotices notices;
    std::unique_ptr<TRSettingsManager> settings;
    TRUploadEnvironment uploads;

    void SetUp() override { settings = makeSettings(); }
    std::unique_ptr<TRSettingsManager> makeSettings()
    {
        return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
    }
    TRAccountPageParts parts()
    {
        uploads.settings = settings.get();
        uploads.log = &log;
        uploads.notifications = &center;
        return TRAccountPageParts{*settings, uploads, [this] { return &notices; }, false, dir.path() + "/defaults.conf"};
    }
    QString settingsFile() const
    {
        QFile file(dir.path() + "/settings/settings.json");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Clicks the field, replaces its text by typing, and leaves it with Tab.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(input::click(*field, QPoint(5, field->height() / 2)));
        ASSERT_TRUE(input::key("ctrl+a"));
        if (text.isEmpty())
            ASSERT_TRUE(input::key("BackSpace"));
        else
            ASSERT_TRUE(input::type(text));
        ASSERT_TRUE(input::key("Tab"));
        runEventsFor(50);
    }
    template<class Page> void show(Page& page)
    {
        page.show();
        ASSERT_TRUE(input::exposed(page));
        page.reloadCredentials();
        runEventsFor(50);
    }
};

struct ServerCase {
    int service;
    const char* host; // as typed
    const char* storedHost;
    const char* folder; // as typed
    const char* storedFolder; // "(none)": not stored
};

std::unique_ptr<TRServerSettingsView> makeServerPage(int service, const TRAccountPageParts& parts)
{
    switch (service) {
    case 1:
        return std::make_unique<TRSFTPView>(parts, QSize(372, 321));
    case 2:
        return std::make_unique<TRFTPView>(parts, QSize(372, 321));
    default:
        return std::make_unique<TRWebDAVView>(parts, QSize(372, 321));
    }
}

std::shared_ptr<TRServerAccount> serverAccount(TRSettingsManager& settings, int service)
{
    if (service == 1)
        return settings.accounts()->sftp();
    if (service == 2)
        return settings.accounts()->ftp();
    return settings.accounts()->webDAV();
}

TEST_F(AccountPagesTest, TypedServerFieldsAreStoredByTheirRulesWithThePasswordOnlyInTheKeyring)
{
    const ServerCase cases[] = {
        {1, "127.0.0.1", "127.0.0.1", "", "/"},
        {2, " files .example.org ", "files.example.org", "", "(none)"},
        {3, "http://127.0.0.1/dav", "http://127.0.0.1/dav", "", "/"},
        {1, "sftp.example.org", "sftp.example.org", "/srv/shots", "/srv/shots"},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.service);
        settings = makeSettings();
        auto page = makeServerPage(c.service, parts());
        show(*page);
        typeInto(page->hostField(), QString::fromUtf8(c.host));
        typeInto(page->portField(), "22x");
        typeInto(page->userField(), "ada");
        typeInto(page->passField(), "pa55 word");
        typeInto(page->dirField(), QString::fromUtf8(c.folder));
        typeInto(page->baseURLField(), "https://shots.example.org/u/");
        const auto account = serverAccount(*settings, c.service);
        EXPECT_FALSE(account->isNull());
        EXPECT_EQ(account->host().value_or(""), QString::fromUtf8(c.storedHost));
        // Text that is no number is no port.
        EXPECT_EQ(account->port(), 0u);
        EXPECT_EQ(account->userName().value_or(""), "ada");
        EXPECT_EQ(account->password().value_or(""), "pa55 word");
        EXPECT_EQ(account->dir().value_or("(none)"), QString::fromUtf8(c.storedFolder));
        EXPECT_EQ(account->baseURL().value_or(""), "https://shots.example.org/u/");
        // Written at once; the password is in the keyring and nowhere in the file.
        EXPECT_TRUE(settingsFile().contains("ada")) << settingsFile().toStdString();
        EXPECT_FALSE(settingsFile().contains("pa55")) << settingsFile().toStdString();
        EXPECT_TRUE(keychain.allSecrets().contains("pa55 word"));

        // The settings read again show the page as it was typed.
        settings = makeSettings();
        settings->restoreSettings();
        auto again = makeServerPage(c.service, parts());
        show(*again);
        EXPECT_EQ(again->hostField()->text(), QString::fromUtf8(c.storedHost));
        EXPECT_EQ(again->portField()->text(), "");
        EXPECT_EQ(again->passField()->text(), "pa55 word");
        EXPECT_EQ(again->dirField()->text(), QString::fromUtf8(c.storedFolder) == "(none)" ? "" : QString::fromUtf8(c.storedFolder));
    }
}

TEST_F(AccountPagesTest, ClearEmptiesTheServerPageAndTakesThePasswordOutOfTheKeyring)
{
    for (const int service : {1, 2, 3}) {
        SCOPED_TRACE(service);
        settings = makeSettings();
        auto page = makeServerPage(service, parts());
        show(*page);
        typeInto(page->hostField(), "127.0.0.1");
        typeInto(page->userField(), "ada");
        typeInto(page->passField(), QStringLiteral("secret-%1").arg(service));
        ASSERT_TRUE(keychain.allSecrets().contains(QStringLiteral("secret-%1").arg(service)));
        ASSERT_TRUE(input::click(*page->clearButton()));
        runEventsFor(50);
        for (QLineEdit* field : {page->hostField(), page->portField(), page->userField(), page->passField(),
                                 page->dirField(), page->baseURLField()})
            EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(serverAccount(*settings, service)->isNull());
        EXPECT_FALSE(settings->isServiceConfigured(unsigned(service)));
        EXPECT_FALSE(keychain.allSecrets().contains(QStringLiteral("secret-%1").arg(service)));
    }
}

TEST_F(AccountPagesTest, TheFTPPassiveModeAndTheSFTPKeyButtonFollowTheAccount)
{
    TRFTPView ftp(parts(), QSize(372, 321));
    show(ftp);
    ASSERT_TRUE(input::click(*ftp.usePassiveCheck(), QPoint(8, ftp.usePassiveCheck()->height() / 2)));
    EXPECT_EQ(settings->accounts()->ftp()->usePassiveMode(), ftp.usePassiveCheck()->isChecked());
    const bool passive = ftp.usePassiveCheck()->isChecked();
    ASSERT_TRUE(input::click(*ftp.usePassiveCheck(), QPoint(8, ftp.usePassiveCheck()->height() / 2)));
    EXPECT_EQ(settings->accounts()->ftp()->usePassiveMode(), !passive);

    // "Use key", then the dialog cancelled: nothing changes.
    QString answer;
    TRSFTPView sftp(parts(), QSize(372, 321), nullptr, [&answer](QWidget*, const QString&) { return answer; });
    show(sftp);
    ASSERT_TRUE(input::click(*sftp.usePrivateKeyButton()));
    EXPECT_EQ(sftp.usePrivateKeyButton()->text(), "Use key");
    EXPECT_TRUE(sftp.passField()->isEnabled());
    EXPECT_FALSE(settings->accounts()->sftp()->hasPrivateKey());
    // A key that cannot be read is not taken: the password stays in use and the user hears why.
    answer = dir.path() + "/missing.pem";
    ASSERT_TRUE(input::click(*sftp.usePrivateKeyButton()));
    EXPECT_FALSE(settings->accounts()->sftp()->hasPrivateKey());
    ASSERT_FALSE(notices.texts.isEmpty());
    EXPECT_TRUE(notices.texts.last().startsWith("The key could not be copied")) << notices.texts.last().toStdString();
    // A readable key is copied, readable by the user alone; "Remove key" deletes the copy.
    answer = dir.path() + "/id_test";
    // A key of the test's own, made now as a user makes one.
    ASSERT_EQ(QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", answer}), 0);
    ASSERT_TRUE(input::click(*sftp.usePrivateKeyButton()));
    const QString copy = dir.path() + "/settings/user/sftp.pem";
    EXPECT_TRUE(settings->accounts()->sftp()->hasPrivateKey());
    EXPECT_EQ(sftp.usePrivateKeyButton()->text(), "Remove key");
    EXPECT_FALSE(sftp.passField()->isEnabled());
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(QFile(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    ASSERT_TRUE(input::click(*sftp.usePrivateKeyButton()));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(settings->accounts()->sftp()->hasPrivateKey());
    EXPECT_TRUE(sftp.passField()->isEnabled());
}

TEST_F(AccountPagesTest, TheS3FieldsKeepTheirRulesAndTheSecretStaysInTheKeyring)
{
    const std::pair<const char*, const char*> kept[] = {
        {"AKIA-12+/=", "AKIA-12+/="}, {"ключ", ""}, {"ab\tcd", "abcd"}, {"a b", "a b"}, {"é~`", "~`"}};
    for (const auto& [typed, result] : kept)
        EXPECT_EQ(TRS3SettingsView::allowedCharacters(QString::fromUtf8(typed)), QString::fromUtf8(result)) << typed;
    EXPECT_EQ(TRS3SettingsView::pathWhileTyping("photos"), "/photos");
    EXPECT_EQ(TRS3SettingsView::pathWhileTyping("/photos"), "/photos");
    EXPECT_EQ(TRS3SettingsView::pathWhileTyping(""), "");

    TRS3SettingsView page(parts(), QSize(372, 321));
    show(page);
    typeInto(page.accessKeyField(), "ab cd");
    typeInto(page.secretKeyField(), "wJalr/K7MDENG");
    typeInto(page.pathField(), "photos");
    EXPECT_EQ(page.pathField()->text(), "/photos");
    const auto account = settings->accounts()->s3();
    // Blanks go when the editing ends.
    EXPECT_EQ(account->accessKey().value_or(""), "abcd");
    EXPECT_EQ(account->secretKey().value_or(""), "wJalr/K7MDENG");
    EXPECT_EQ(account->dir().value_or(""), "/photos");
    EXPECT_FALSE(settingsFile().contains("wJalr")) << settingsFile().toStdString();
    EXPECT_TRUE(keychain.allSecrets().contains("wJalr/K7MDENG"));
    // An emptied path is stored as "/".
    typeInto(page.pathField(), "");
    EXPECT_EQ(account->dir().value_or(""), "/");

    ASSERT_TRUE(input::click(*page.clearButton()));
    EXPECT_TRUE(page.accessKeyField()->text().isEmpty());
    EXPECT_TRUE(page.secretKeyField()->text().isEmpty());
    EXPECT_FALSE(settings->isServiceConfigured(4));
    EXPECT_FALSE(keychain.allSecrets().contains("wJalr/K7MDENG"));
}

TEST_F(AccountPagesTest, TheS3PagesNeedHelpLinkOpensTheMakersArticleInTheBrowser)
{
    struct Browser : TRWorkspace {
        QList<QUrl> opened;
        bool openURL(const QUrl& url) override
        {
            opened << url;
            return true;
        }
        void selectFile(const QString&) override { }
    } browser;
    TREndpoints endpoints;
    uploads.endpoints = &endpoints;
    uploads.workspace = &browser;
    TRS3SettingsView page(parts(), QSize(374, 306));
    show(page);
    QLabel* link = page.helpLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(link->text().contains("Need help?")) << link->text().toStdString();
    EXPECT_TRUE(QRect(QPoint(), page.size()).contains(link->geometry())) << "on the page";
    ASSERT_TRUE(input::click(*link, QPoint(link->width() - 20, link->height() / 2)));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened, QList<QUrl>{endpoints.url(TREndpoints::makerSite, "/help/amazon-s3")});
    EXPECT_EQ(page.helpArticle().scheme(), "https");
}

TEST_F(AccountPagesTest, TheMakersSummaryCutsLongNamesAndAddresses)
{
    const std::pair<QString, QString> names[] = {
        {QString(18, 'n'), "Nickname: " + QString(18, 'n')},
        {QString(19, 'n'), "Nickname: " + QString(18, 'n') + "..."},
        {"Ada", "Nickname: Ada"},
    };
    for (const auto& [name, line] : names)
        EXPECT_EQ(TRTavrilenAccountView::nicknameLine(name), line);
    const QString mail26 = QString(16, 'm') + "@example.o";
    ASSERT_EQ(mail26.size(), 26);
    EXPECT_EQ(TRTavrilenAccountView::emailLine(mail26), "Email: " + mail26);
    EXPECT_EQ(TRTavrilenAccountView::emailLine(mail26 + "r"), "Email: " + (mail26 + "r").left(24) + "...");
    QFont font;
    font.setPointSizeF(13);
    EXPECT_EQ(TRTavrilenAccountView::fittingPointSize("Email: a@b.c", font), 13.0);
    const double smaller = TRTavrilenAccountView::fittingPointSize("Email: " + QString(24, 'W') + "...", font);
    EXPECT_LT(smaller, 13.0);
    font.setPointSizeF(smaller);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance("Email: " + QString(24, 'W') + "..."), 215.0);
}

TEST_F(AccountPagesTest, TheSyncedFolderPageBrowsesTheRealFolderAndStoresTheChosenOneRelatively)
{
    const QString base = QDir(dir.path()).canonicalPath() + "/Sync";
    ASSERT_TRUE(QDir().mkpath(base + "/Work/2019 Q1"));
    ASSERT_TRUE(QDir().mkpath(base + "/Photos"));

    // No synced folder: the page says what the service does and offers to choose one.
    TRiCloudSettingsView page(parts(), QSize(372, 321));
    show(page);
    EXPECT_FALSE(page.isAvailable());
    ASSERT_TRUE(page.unavailableView()->isVisible());
    EXPECT_TRUE(page.unavailableView()->featureView()->toPlainText().contains("synced folder"));
    EXPECT_EQ(page.unavailableView()->authButton()->text(), "Choose…");
    EXPECT_FALSE(page.chooser()->isVisible());
    EXPECT_FALSE(page.chooseButton()->isVisible());
    EXPECT_FALSE(settings->isServiceConfigured(13));

    settings->accounts()->iCloudDrive()->setSyncedFolder(base);
    settings->accounts()->setiCloudDrivePath("/Photos/");
    page.reloadCredentials();
    EXPECT_TRUE(settings->isServiceConfigured(13));
    ASSERT_TRUE(page.chooser()->isVisible());
    EXPECT_FALSE(page.unavailableView()->isVisible());
    EXPECT_EQ(page.chooseButton()->text(), "Change…");
    EXPECT_EQ(page.chooser()->path(), "/Photos");
    // The listing comes from a worker: the page answers meanwhile.
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !page.chooser()->isListing(); }, 5000));

    // Edit, back to the top, into Work and its "2019 Q1", save.
    ASSERT_TRUE(input::click(*page.chooser()->saveEditButton()));
    ASSERT_TRUE(input::click(*page.chooser()->backButton()));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return page.chooser()->folders().contains("Work"); }, 5000));
    for (const QString& name : {QStringLiteral("Work"), QStringLiteral("2019 Q1")}) {
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return page.chooser()->folders().contains(name); }, 5000));
        const auto items = page.chooser()->tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        const QRect rect = page.chooser()->tableView()->visualItemRect(items[0]);
        ASSERT_TRUE(input::click(*page.chooser()->tableView()->viewport(), rect.center(), 2));
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !page.chooser()->isListing(); }, 5000));
    }
    EXPECT_EQ(page.chooser()->path(), "/Work/2019 Q1");
    ASSERT_TRUE(input::click(*page.chooser()->saveEditButton()));
    EXPECT_EQ(settings->accounts()->getiCloudDrivePath(), "/Work/2019%20Q1/");
    EXPECT_TRUE(settingsFile().contains("/Work/2019%20Q1/")) << settingsFile().toStdString();

    // A typed way out is listed as refused and cannot be saved.
    ASSERT_TRUE(input::click(*page.chooser()->saveEditButton()));
    ASSERT_TRUE(input::click(*page.chooser()->pathField(), QPoint(5, 5), 3));
    ASSERT_TRUE(input::key("ctrl+a"));
    ASSERT_TRUE(input::type("/../.."));
    ASSERT_TRUE(input::key("Return"));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !page.chooser()->error().isEmpty(); }, 5000));
    EXPECT_TRUE(page.chooser()->error().contains("leads out")) << page.chooser()->error().toStdString();
    notices.texts.clear();
    ASSERT_TRUE(input::click(*page.chooser()->saveEditButton()));
    EXPECT_EQ(settings->accounts()->getiCloudDrivePath(), "/Work/2019%20Q1/");
    ASSERT_FALSE(notices.texts.isEmpty());
    EXPECT_TRUE(notices.texts.last().contains("leads out")) << notices.texts.last().toStdString();

    // A stored way out (an edited file) is not used: the page opens the synced folder itself.
    settings->accounts()->setiCloudDrivePath("../../etc");
    notices.texts.clear();
    page.reloadCredentials();
    EXPECT_EQ(page.chooser()->path(), "/");
    ASSERT_FALSE(notices.texts.isEmpty());
    EXPECT_TRUE(notices.texts.last().contains("../../etc")) << notices.texts.last().toStdString();
}

// In the Account pane each page sits in its frame: every control of the page shows whole inside
// the frame and the pane, and none lies under the frame's own title, buttons or check boxes.
TEST_F(AccountPagesTest, EachPageShowsWholeInItsFrameClearOfTheFramesTitleAndButtons)
{
    const TRAccountPages pages(parts());
    TRTavrilenServiceController::Environment env{*settings, &center, {}, false};
    env.makePage = [&pages](int service, QSize size, QWidget* frame) { return pages.makePage(service, size, frame); };
    TRTavrilenServiceController pane(env, QSize(532, 372));
    pane.show();
    ASSERT_TRUE(input::exposed(pane));
    for (const int service : {1, 2, 3, 4, 13}) {
        SCOPED_TRACE(service);
        QWidget* page = pane.pageForService(service);
        ASSERT_NE(page, nullptr);
        pane.restoreWithSelectedService(service);
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return page->isVisible(); }));
        QWidget* frame = page->parentWidget();
        const QRect shown = QRect(frame->mapFrom(&pane, QPoint(0, 0)), pane.size()).intersected(frame->rect());
        QList<QWidget*> frameControls;
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child)))
                frameControls << child;
        ASSERT_FALSE(frameControls.isEmpty()) << "the frame shows its title or its Make default";
        int checked = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->size().isEmpty() || control->isWindow())
                continue;
            // What the user sees and uses are the innermost widgets; a group is as big as its page.
            const auto parts = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (std::any_of(parts.begin(), parts.end(), [](QWidget* part) { return part->isVisible(); }))
                continue;
            const QRect where(control->mapTo(frame, QPoint(0, 0)), control->size());
            const std::string name = control->metaObject()->className() + std::string(" ")
                                     + control->objectName().toStdString();
            EXPECT_TRUE(shown.contains(where)) << name << " at " << where.x() << "," << where.y() << " "
                                               << where.width() << "x" << where.height();
            for (QWidget* frameControl : frameControls)
                EXPECT_FALSE(where.intersects(frameControl->geometry()))
                    << name << " lies under the frame's " << frameControl->metaObject()->className() << " "
                    << frameControl->objectName().toStdString();
            ++checked;
        }
        EXPECT_GE(checked, 3);
        // The synced folder has no sign-in: the frame's sign-in line, which would do nothing, is hidden.
        if (service == 13) {
            pane.restore();
            runEventsFor(100);
            EXPECT_FALSE(pane.serviceFrame()->logoutLine()->isVisible());
        }
    }
}

// Every service the Account pane's frames show has the page its folder registered; over the parts
// alone the pages that sign in through the program's sign-ins are not made (and nothing breaks),
// the others are.
TEST_F(AccountPagesTest, EveryServiceOfTheFramesHasItsFoldersPage)
{
    const TRAccountPages pages(parts());
    QWidget parent;
    int framed = 0;
    for (const TRServiceEntry& entry : TRServiceCatalogue::entries()) {
        if (entry.frames == TRServiceEntry::noFrame)
            continue;
        SCOPED_TRACE(entry.key);
        ++framed;
        EXPECT_TRUE(TRServicePageTable::has(entry.number));
        // The maker's page needs its request queue, which these parts leave out.
        const bool partsAlone = entry.number == 1 || entry.number == 2 || entry.number == 3 || entry.number == 4
                                || entry.number == 13;
        QWidget* page = pages.makePage(entry.number, QSize(400, 300), &parent);
        EXPECT_EQ(page != nullptr, partsAlone);
    }
    EXPECT_EQ(framed, 12);
    EXPECT_FALSE(TRServicePageTable::has(12)) << "YouTube has no page of its own";
    EXPECT_EQ(pages.makePage(99, QSize(400, 300), &parent), nullptr);
}

// On the S3 page in the pane, the frame's "Clear" is the one Clear, and it clears the page.
TEST_F(AccountPagesTest, TheS3FramesClearClearsThePage)
{
    const TRAccountPages pages(parts());
    TRTavrilenServiceController::Environment env{*settings, &center, {}, false};
    env.makePage = [&pages](int service, QSize size, QWidget* frame) { return pages.makePage(service, size, frame); };
    TRTavrilenServiceController pane(env, QSize(532, 372));
    pane.show();
    ASSERT_TRUE(input::exposed(pane));
    auto* page = dynamic_cast<TRS3SettingsView*>(pane.pageForService(4));
    ASSERT_NE(page, nullptr);
    pane.restoreWithSelectedService(4);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return page->isVisible(); }));
    EXPECT_FALSE(page->clearButton()->isVisible());
    ASSERT_TRUE(pane.s3Frame()->clearS3Button()->isVisible());
    typeInto(page->accessKeyField(), "AKIAFRAME");
    typeInto(page->secretKeyField(), "frame-secret");
    ASSERT_TRUE(keychain.allSecrets().contains("frame-secret"));
    ASSERT_TRUE(input::click(*pane.s3Frame()->clearS3Button()));
    EXPECT_TRUE(page->accessKeyField()->text().isEmpty());
    EXPECT_TRUE(page->secretKeyField()->text().isEmpty());
    EXPECT_FALSE(settings->accounts()->s3()->accessKey().has_value() && !settings->accounts()->s3()->accessKey()->isEmpty());
    EXPECT_FALSE(keychain.allSecrets().contains("frame-secret"));
}

} // namespace
