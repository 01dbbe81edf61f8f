// The accounts against the real gnome-keyring of the test desktop, checked with secret-tool as a
// user would check them.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "platform/TRLoginItem.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "support/KeyringControl.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::secretTool;
using Status = TRKeychain::Status;

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers that
// need the file to be there must check that separately.
QByteArray keyringRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder that holds the text.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    // The paths are returned rather than a plain yes or no, so that a failing test can print where
    // the text was found.
    QStringList found;
    // QDir::Hidden brings in dot files and also lets the iterator go down into dot folders;
    // without it a secret saved below a folder such as .config would go unnoticed. Symbolic links
    // to folders are not followed.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // The comparison is on raw bytes, so the text has to be given in the encoding the file
        // would use; callers pass UTF-8.
        if (keyringRead(path).contains(text))
            found << path;
    }
    return found;
}

// Holds what outlives a single manager: the fresh home, the log, the login item, the notification
// center and the keychain. A test plays a restart of the program by calling makeManager() again,
// since the new manager shares just these objects and the files on disk with the earlier one.
class AccountsKeyringTest : public ::testing::Test {
protected:
    // The keyring is opened before the old entries are cleared, because clearing needs it open. A
    // failed assertion here ends the setup, and GoogleTest then skips the test body but still runs
    // TearDown().
    void SetUp() override
    {
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
        // Each test starts with no entry of the program in the keyring.
        for (const char* schema : {"org.tavrilen.Password", "org.tavrilen.InternetPassword"})
            secretTool({QStringLiteral("clear"), QStringLiteral("xdg:schema"), QString::fromLatin1(schema)});
        // The home is switched before any folder is asked for, so that the paths kept below are
        // taken after the change and the settings of the real user are not touched.
        home = tavrilen::test::useFreshHome();
        settingsDir = TRFolders::settingsDir();
        // The log is put below the home on purpose: filesHolding(home, ...) then also notices a
        // secret that was written to a log.
        log = std::make_unique<TRLogManager>(home + QStringLiteral("/logs"), scheduler);
        loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QStringLiteral("/usr/bin/tavrilen"));
    }
    // Some tests lock the keyring, and a fatal assertion can leave the body before it is unlocked
    // again. Unlocking here keeps such a failure from spreading to later tests.
    void TearDown() override { tavrilen::test::unlockLoginKeyring(); }

    // Builds a manager over the current settings folder, as a start of the program would. It gets
    // plain pointers to members of the fixture, so it must not outlive the test; the tests keep it
    // in a local variable or a temporary.
    std::unique_ptr<TRSettingsManager> makeManager()
    {
        // The values go to the fields of Environment by position, so a field added or moved there
        // has to be added or moved here too. The bare braces leave their fields at the empty
        // value.
        return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{settingsDir,
                                                                                  &center,
                                                                                  log.get(),
                                                                                  loginItem.get(),
                                                                                  {},
                                                                                  {},
                                                                                  {},
                                                                                  &keychain,
                                                                                  TRFolders::defaultsFile(),
                                                                                  nullptr});
    }
    // Reads what is on disk, not what a manager holds in memory, so a test calls flushSettings()
    // first when it wants to see its latest changes.
    QByteArray settingsFile() const { return keyringRead(settingsDir + QStringLiteral("/settings.json")); }
    // An absent or unparsable file, or one without the "Accounts" object, gives an empty object
    // instead of an error. A check that a record is gone therefore says something only after an
    // earlier check has seen it there.
    QJsonObject savedAccounts() const
    {
        return QJsonDocument::fromJson(settingsFile()).object().value(QStringLiteral("Accounts")).toObject();
    }
    // Matches on the service attribute alone, so it also finds entries filed under an unexpected
    // account name. The output has "label = " and "secret = " lines for a match and is empty when
    // there is none.
    static QString search(const QString& service)
    {
        return secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), service});
    }
    // Gives the bare secret of the entry that has both attributes, which lets tests compare it
    // directly and pins down the account name it was filed under.
    static QString lookup(const QString& service, const QString& account)
    {
        return secretTool(
            {QStringLiteral("lookup"), QStringLiteral("service"), service, QStringLiteral("account"), account});
    }

    // Root of the searches for leaked secrets.
    QString home;
    QString settingsDir;
    // Declared before the log, which is constructed with it: members are destroyed in reverse
    // order, so the scheduler is still alive while the log is torn down.
    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRLoginItem> loginItem;
    TRNotificationCenter center;
    // Shared by the managers of a test and also handed directly to the Slack accounts that tests
    // build themselves, so both work on the same entries.
    TRSecretServiceKeychain keychain;
};

// Runs the same life cycle for a table of services: fill, save, look in the file and the keyring,
// read back through a second manager, then clear. A new service with one secret needs just a new
// row.
TEST_F(AccountsKeyringTest, AnAccountsSecretIsInTheKeyringAndOnlyItsOtherFieldsInTheFile)
{
    struct Case {
        // Key of the account inside "Accounts" in the settings file. It need not resemble the
        // keyring service: the record "BoxCom" goes with the service "Tavrilen+Box".
        const char* record;
        QString service;
        // The account attribute expected in the keyring. Where it comes from differs by service: a
        // user name, the S3 access key, a display name, or the fixed text "access token" for
        // Dropbox.
        QString account;
        QString secret;
        // Returns void because the ASSERT macros inside the lambdas need that. A failed one leaves
        // the lambda but not the loop, so the checks after it still run.
        std::function<void(TRAccountsSettingItem&)> fill;
        std::function<TRKeychain::Result(TRAccountsSettingItem&)> clear;
        // Optional, so that a secret that cannot be read differs from an empty one; a result
        // without a value never equals the expected string.
        std::function<std::optional<QString>(TRAccountsSettingItem&)> read;
    };
    const Case cases[] = {
        {"Tavrilen", QStringLiteral("Tavrilen"), QStringLiteral("ann"), QStringLiteral("tok-maker"),
         [](auto& a) {
             a.tavrilen()->setIsNull(false);
             a.tavrilen()->setEmail(QStringLiteral("ann@example.test"));
             // The user name goes in before the token because the keyring entry is looked up under
             // it.
             ASSERT_TRUE(a.tavrilen()->setUserName(QStringLiteral("ann")).ok());
             ASSERT_TRUE(a.tavrilen()->setToken(QStringLiteral("tok-maker")).ok());
         },
         [](auto& a) { return a.tavrilen()->clearAccount(); }, [](auto& a) { return a.tavrilen()->token(); }},
        {"S3", QStringLiteral("Tavrilen+AWS S3"), QStringLiteral("AKIA1"), QStringLiteral("wJalr-secret"),
         [](auto& a) {
             a.s3()->setIsNull(false);
             a.s3()->setBucket(QStringLiteral("shots"));
             // The access key serves as the account name of the entry and the secret key as its
             // secret, so the access key is set first.
             ASSERT_TRUE(a.s3()->setAccessKey(QStringLiteral("AKIA1")).ok());
             ASSERT_TRUE(a.s3()->setSecretKey(QStringLiteral("wJalr-secret")).ok());
         },
         [](auto& a) { return a.s3()->clearAccount(); }, [](auto& a) { return a.s3()->secretKey(); }},
        {"Dropbox", QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token"),
         QStringLiteral("sl.dropbox-token"),
         [](auto& a) {
             a.dropbox()->setIsNull(false);
             // Does not affect the keyring entry, which is expected under "access token" whatever
             // the display name is.
             a.dropbox()->setDisplayName(QStringLiteral("Ann"));
             ASSERT_TRUE(a.dropbox()->setToken(QStringLiteral("sl.dropbox-token")).ok());
         },
         [](auto& a) { return a.dropbox()->clearAccount(); }, [](auto& a) { return a.dropbox()->token(); }},
        {"Evernote", QStringLiteral("Tavrilen+Evernote"), QStringLiteral("Ann"), QStringLiteral("S=s1:U=1"),
         [](auto& a) {
             a.evernote()->setIsNull(false);
             // Here the display name is the account name in the keyring, unlike for Dropbox, so it
             // is set before the token and its result is checked.
             ASSERT_TRUE(a.evernote()->setDisplayName(QStringLiteral("Ann")).ok());
             ASSERT_TRUE(a.evernote()->setToken(QStringLiteral("S=s1:U=1")).ok());
         },
         [](auto& a) { return a.evernote()->clearAccount(); }, [](auto& a) { return a.evernote()->token(); }},
        {"CloudApp", QStringLiteral("Tavrilen+CloudApp"), QStringLiteral("ann@example.test"),
         QStringLiteral("cloud-pw"),
         [](auto& a) {
             a.cloudApp()->setIsNull(false);
             ASSERT_TRUE(a.cloudApp()->setUserName(QStringLiteral("ann@example.test")).ok());
             ASSERT_TRUE(a.cloudApp()->setPassword(QStringLiteral("cloud-pw")).ok());
         },
         [](auto& a) { return a.cloudApp()->clearAccount(); }, [](auto& a) { return a.cloudApp()->password(); }},
        {"Yandex.Disk", QStringLiteral("Tavrilen+Yandex.Disk"), QStringLiteral("ann"), QStringLiteral("y0_yandex"),
         [](auto& a) {
             a.yandexDisk()->setIsNull(false);
             ASSERT_TRUE(a.yandexDisk()->setUserName(QStringLiteral("ann")).ok());
             ASSERT_TRUE(a.yandexDisk()->setAccessToken(QStringLiteral("y0_yandex")).ok());
         },
         [](auto& a) { return a.yandexDisk()->clearAccount(); }, [](auto& a) { return a.yandexDisk()->accessToken(); }},
        {"BoxCom", QStringLiteral("Tavrilen+Box"), QStringLiteral("anntoken"), QStringLiteral("box-access"),
         [](auto& a) {
             a.boxCom()->setIsNull(false);
             // The entry is expected under the user name with "token" appended: "ann" gives
             // "anntoken".
             ASSERT_TRUE(a.boxCom()->setUserName(QStringLiteral("ann")).ok());
             ASSERT_TRUE(a.boxCom()->setToken(QStringLiteral("box-access")).ok());
         },
         [](auto& a) { return a.boxCom()->clearAccount(); }, [](auto& a) { return a.boxCom()->token(); }},
    };
    // One manager serves the whole table, which works because each row clears its own account
    // before the next begins.
    auto manager = makeManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto accounts = manager->accounts();
        c.fill(*accounts);
        manager->flushSettings();

        EXPECT_TRUE(savedAccounts().contains(QString::fromLatin1(c.record)));
        // Searches the whole home and not just settings.json, so a copy of the secret in a log or
        // another file fails the test too.
        EXPECT_TRUE(filesHolding(home, c.secret.toUtf8()).isEmpty())
            << filesHolding(home, c.secret.toUtf8()).join(' ').toStdString();
        const QString listing = search(c.service);
        EXPECT_TRUE(listing.contains(QStringLiteral("label = ") + c.service)) << listing.toStdString();
        EXPECT_TRUE(listing.contains(QStringLiteral("secret = ") + c.secret)) << listing.toStdString();
        EXPECT_EQ(lookup(c.service, c.account), c.secret);

        // A second run reads it back from the keyring.
        EXPECT_EQ(c.read(*makeManager()->accounts()), c.secret);

        // Clears through the first manager's accounts; the one that read the secret back was a
        // temporary and is already gone.
        ASSERT_TRUE(c.clear(*accounts).ok());
        manager->flushSettings();
        EXPECT_FALSE(savedAccounts().contains(QString::fromLatin1(c.record)));
        // Searching by service instead of by account also catches an entry left behind under
        // another name.
        EXPECT_TRUE(search(c.service).isEmpty()) << search(c.service).toStdString();
    }
}

// A server password is identified by server, account, protocol, port and path rather than by a
// service name, so the test sets these before the password and later looks the entry up by them.
TEST_F(AccountsKeyringTest, ServerPasswordsAreInternetEntriesOfTheirServer)
{
    auto manager = makeManager();
    const auto ftp = manager->accounts()->ftp();
    ASSERT_TRUE(ftp->setHost(QStringLiteral("ftp.example.test")).ok());
    ASSERT_TRUE(ftp->setUserName(QStringLiteral("ann")).ok());
    // Not the usual FTP port 21, so the lookup below shows that the configured port reaches the
    // keyring entry.
    ASSERT_TRUE(ftp->setPort(2121).ok());
    ASSERT_TRUE(ftp->setDir(QStringLiteral("/up")).ok());
    ASSERT_TRUE(ftp->setPassword(QStringLiteral("ftp-secret")).ok());
    ftp->setIsNull(false);
    manager->flushSettings();
    EXPECT_FALSE(settingsFile().contains("ftp-secret"));
    // The protocol value is four characters long, with a space at the end; dropping the space
    // would make the lookup find nothing.
    EXPECT_EQ(secretTool({QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("ftp.example.test"),
                          QStringLiteral("account"), QStringLiteral("ann"), QStringLiteral("protocol"),
                          QStringLiteral("ftp "), QStringLiteral("port"), QStringLiteral("2121"),
                          QStringLiteral("path"), QStringLiteral("/up")}),
              QStringLiteral("ftp-secret"));

    // The second manager has to take host, user, port and folder from the saved file to find the
    // password again, so this also checks that those fields were saved.
    auto again = makeManager();
    EXPECT_EQ(again->accounts()->ftp()->password(), QStringLiteral("ftp-secret"));
    ASSERT_TRUE(again->accounts()->ftp()->clearAccount().ok());
    EXPECT_TRUE(secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                            QStringLiteral("ftp.example.test")})
                    .isEmpty());
}

// A secret that the keyring refuses must be reported to the caller and must not end up in a file
// instead. The account is fetched while the keyring is open, so the refusal comes from storing the
// token.
TEST_F(AccountsKeyringTest, ALockedKeyringRefusesTheSecretWithAClearReason)
{
    auto manager = makeManager();
    const auto dropbox = manager->accounts()->dropbox();
    ASSERT_TRUE(tavrilen::test::lockLoginKeyring());
    const auto stored = dropbox->setToken(QStringLiteral("sl.never-in-a-file"));
    EXPECT_EQ(stored.status, Status::KeyringLocked);
    EXPECT_EQ(stored.message, QStringLiteral("The keyring is locked"));
    // A refused token leaves the account null, so the service does not pass for configured.
    EXPECT_TRUE(dropbox->isNull());
    EXPECT_FALSE(manager->isServiceConfigured(5));
    // Forces the save first; otherwise the search could pass merely because nothing had been
    // written yet.
    manager->flushSettings();
    EXPECT_TRUE(filesHolding(home, "sl.never-in-a-file").isEmpty());

    // The keyring is opened before the search so that an empty result means there is no entry, not
    // that the entry could not be read.
    ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    EXPECT_TRUE(search(QStringLiteral("Tavrilen+Dropbox")).isEmpty());
}

TEST_F(AccountsKeyringTest, ALockedKeyringAtStartGivesAReasonAndTheSecretOnceOpen)
{
    {
        // The block ends this manager before the keyring is locked, so the next one starts from
        // the saved file and cannot use a password still held in memory.
        auto manager = makeManager();
        const auto cloud = manager->accounts()->cloudApp();
        cloud->setIsNull(false);
        ASSERT_TRUE(cloud->setUserName(QStringLiteral("ann@example.test")).ok());
        ASSERT_TRUE(cloud->setPassword(QStringLiteral("cloud-pw")).ok());
        manager->flushSettings();
    }
    ASSERT_TRUE(tavrilen::test::lockLoginKeyring());
    auto manager = makeManager();
    const auto cloud = manager->accounts()->cloudApp();
    EXPECT_FALSE(cloud->password());
    // Fatal on purpose, as the next line dereferences the optional.
    ASSERT_TRUE(cloud->credentials()->lastError());
    EXPECT_EQ(cloud->credentials()->lastError()->status, Status::KeyringLocked);
    // Being configured depends on the saved account and not on whether its password can be read at
    // the moment, so a locked keyring does not look like a sign-out.
    EXPECT_TRUE(manager->isServiceConfigured(9)) << "the account is still there";

    ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    // Asks the same account object again: an earlier failed read must not be remembered, and no
    // new manager is needed once the keyring is open.
    EXPECT_EQ(cloud->password(), QStringLiteral("cloud-pw"));
}

TEST_F(AccountsKeyringTest, AnOldSettingsFileMovesItsSecretsIntoTheKeyring)
{
    // No manager has run yet in this fresh home, so the folder may not exist, and QFile::copy()
    // does not create it.
    ASSERT_TRUE(QDir().mkpath(settingsDir));
    // Found relative to this source file, so the source tree must still be where it was at build
    // time when the test runs.
    const QString fixture = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                            + QStringLiteral("/../fixtures/settings/legacy/settings.cfg");
    // Works on a copy because starting the manager removes settings.cfg; the fixture itself has to
    // stay for the next run.
    ASSERT_TRUE(QFile::copy(fixture, settingsDir + QStringLiteral("/settings.cfg")));
    // The FTP password the older version filed.
    ASSERT_TRUE(keychain
                    .storeInternetPassword({QStringLiteral("ftp.example.test"), QStringLiteral("ann"),
                                            QStringLiteral("/up"), 21, TRKeychain::protocolFTP},
                                           QStringLiteral("ftp-pw"))
                    .ok());

    // The move happens while the manager is constructed: the checks follow directly, without a
    // call to flushSettings().
    auto manager = makeManager();
    EXPECT_FALSE(QFileInfo::exists(settingsDir + QStringLiteral("/settings.cfg")));
    // An ordinary setting, checked to show that the old file is carried over as a whole and not
    // just searched for secrets.
    EXPECT_EQ(manager->afterShot(), 2);
    EXPECT_EQ(lookup(QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")),
              QStringLiteral("sl.legacy-token"));
    // Covers the whole home, so a renamed or backup copy of the old file that still holds the
    // token would fail here.
    EXPECT_TRUE(filesHolding(home, "sl.legacy-token").isEmpty());
    // Found only if the host, user, folder and port taken from the old file lead to the entry
    // stored above.
    EXPECT_EQ(manager->accounts()->ftp()->password(), QStringLiteral("ftp-pw"));
}

TEST_F(AccountsKeyringTest, TeamSharingAccountsRoundTripWithTheirTokensInTheKeyring)
{
    {
        auto manager = makeManager();
        const auto zemla = manager->accounts()->zemla();
        // Two accounts of the same service differing in user, team and favourite mark, so that
        // mixed-up entries or order would show.
        for (const auto& [user, team, fave] : {std::tuple{"ann", "T1", "YES"}, std::tuple{"bob", "T2", "NO"}}) {
            auto account = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), &keychain, nullptr);
            account->setUsername(QString::fromLatin1(user));
            account->setTeamID(QString::fromLatin1(team));
            account->setTeamName(QStringLiteral("Team ") + QString::fromLatin1(team));
            account->setEmail(QString::fromLatin1(user) + QStringLiteral("@example.test"));
            account->setTeamIconUrl(QStringLiteral("https://example.test/icon.png"));
            account->setUserSlackID(QStringLiteral("U") + QString::fromLatin1(user));
            account->setIsFave(QString::fromLatin1(fave));
            // Called after the user name and team are set and before the token is stored, because
            // the keyring account is made of these two: "ann" and "T1" give "annT1".
            ASSERT_TRUE(account->preapareCredentinals().ok());
            ASSERT_TRUE(account->setAccessToken(QStringLiteral("xoxp-") + QString::fromLatin1(user)).ok());
            account->setIsNull(false);
            // Appends, so "ann" stays ahead of "bob"; the checks by index after the reload rely on
            // that order.
            zemla->addAccountToLast(account, QStringLiteral("slack"));
        }
        manager->flushSettings();
    }
    // The prefix common to both tokens covers them in one search.
    EXPECT_TRUE(filesHolding(home, "xoxp-").isEmpty());
    EXPECT_EQ(lookup(QStringLiteral("Zemla keychain : Slack"), QStringLiteral("annT1")), QStringLiteral("xoxp-ann"));
    EXPECT_TRUE(
        search(QStringLiteral("Zemla keychain : Slack")).contains(QStringLiteral("label = Zemla keychain : Slack")));

    auto manager = makeManager();
    const auto accounts = manager->accounts()->zemla()->getAllAccounts();
    // Fatal on a wrong count, since the lines below index into the list.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->accessToken(), QStringLiteral("xoxp-ann"));
    EXPECT_EQ(accounts[1]->accessToken(), QStringLiteral("xoxp-bob"));
    EXPECT_EQ(accounts[0]->isFave(), QStringLiteral("YES"));
    EXPECT_EQ(accounts[1]->isFave(), QStringLiteral("NO"));

    // Signing out deletes the token from the keyring.
    ASSERT_TRUE(accounts[0]->clearAccount().ok());
    manager->flushSettings();
    // The exit code is what tells a lookup without a match from an entry whose secret is empty.
    int exitCode = 0;
    secretTool({QStringLiteral("lookup"), QStringLiteral("service"), QStringLiteral("Zemla keychain : Slack"),
                QStringLiteral("account"), QStringLiteral("annT1")},
               &exitCode);
    EXPECT_NE(exitCode, 0);
    // Signing out of one team must leave the other's entry alone, although both share the service
    // name.
    EXPECT_EQ(lookup(QStringLiteral("Zemla keychain : Slack"), QStringLiteral("bobT2")), QStringLiteral("xoxp-bob"));
    // The quotes make this match a complete JSON string, which is how the user name would be
    // saved, and not a longer text that merely contains it.
    EXPECT_FALSE(settingsFile().contains("\"ann\""));
}

// Fills accounts of both keyring schemas, named services and a server, so that a reset that
// handles just one of them fails.
TEST_F(AccountsKeyringTest, ResetLeavesNoSecretOfAnyAccount)
{
    auto manager = makeManager();
    const auto a = manager->accounts();
    a->tavrilen()->setIsNull(false);
    ASSERT_TRUE(a->tavrilen()->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(a->tavrilen()->setToken(QStringLiteral("t1")).ok());
    ASSERT_TRUE(a->sftp()->setHost(QStringLiteral("sftp.example.test")).ok());
    ASSERT_TRUE(a->sftp()->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(a->sftp()->setPassword(QStringLiteral("t2")).ok());
    ASSERT_TRUE(a->evernote()->setDisplayName(QStringLiteral("Ann")).ok());
    ASSERT_TRUE(a->evernote()->setToken(QStringLiteral("t3")).ok());
    ASSERT_TRUE(a->dropbox()->setToken(QStringLiteral("t4")).ok());
    auto team = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), &keychain, nullptr);
    team->setUsername(QStringLiteral("ann"));
    team->setTeamID(QStringLiteral("T1"));
    ASSERT_TRUE(team->preapareCredentinals().ok());
    ASSERT_TRUE(team->setAccessToken(QStringLiteral("t5")).ok());
    team->setIsNull(false);
    a->zemla()->addAccount(team, QStringLiteral("slack"));
    manager->flushSettings();
    const QStringList everything = {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("xdg:schema"),
                                    QStringLiteral("org.tavrilen.Password")};
    // The four are Tavrilen, Evernote, Dropbox and Slack; the SFTP password is filed under the
    // other schema and is not counted. Checking this first keeps the empty result after the reset
    // from passing when nothing was stored.
    ASSERT_EQ(secretTool(everything).count(QStringLiteral("label = ")), 4);

    // Runs while the accounts are still held by the test, and no flush follows: the entries have
    // to be gone from the keyring when the call returns.
    manager->resetDefaultSettings();
    EXPECT_TRUE(secretTool(everything).isEmpty()) << secretTool(everything).toStdString();
    EXPECT_TRUE(secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("xdg:schema"),
                            QStringLiteral("org.tavrilen.InternetPassword")})
                    .isEmpty());
}

} // namespace
