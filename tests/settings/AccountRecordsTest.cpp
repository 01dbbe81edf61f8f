#include "foundation/TRUserDefaults.h"
#include "settings/TRAccountsSettingItem.h"
#include "support/FakeKeychain.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::FakeKeychain;
using Status = TRKeychain::Status;

QJsonObject recordJson(const TRSettingItem& item)
{
    const auto json = item.toJSONObject();
    return json ? json->toObject() : QJsonObject();
}

QString recordText(const TRSettingItem& item)
{
    return QString::fromUtf8(QJsonDocument(recordJson(item)).toJson(QJsonDocument::Compact));
}

class AccountRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaultsFile = tavrilen::test::useFreshHome() + QStringLiteral("/defaults.conf");
        accounts = std::make_unique<TRAccountsSettingItem>(
            QStringLiteral("Accounts"), TRAccountsSettingItem::Environment{&keychain, defaultsFile, nullptr, {}});
    }

    FakeKeychain keychain;
    QString defaultsFile;
    std::unique_ptr<TRAccountsSettingItem> accounts;
};

TEST_F(AccountRecordsTest, AServerAccountWritesItsAttributesButNeverThePassword)
{
    const auto ftp = accounts->ftp();
    EXPECT_TRUE(ftp->isNull());
    EXPECT_FALSE(recordJson(*accounts).contains(QStringLiteral("FTP")));

    ASSERT_TRUE(ftp->setHost(QStringLiteral("ftp.example.test")).ok());
    ASSERT_TRUE(ftp->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(ftp->setPassword(QStringLiteral("pa55")).ok());
    ftp->setIsNull(false);
    EXPECT_EQ(recordJson(*ftp), (QJsonObject{{QStringLiteral("Credentials"),
                                              QJsonObject{{QStringLiteral("Host"), QStringLiteral("ftp.example.test")},
                                                          {QStringLiteral("User Name"), QStringLiteral("ann")}}},
                                             {QStringLiteral("Use Passive Mode"), true},
                                             {QStringLiteral("Is Anonymous"), false}}));
    EXPECT_FALSE(recordText(*accounts).contains(QStringLiteral("pa55")));
    EXPECT_EQ(keychain.allSecrets(), QStringList{QStringLiteral("pa55")});
}

TEST_F(AccountRecordsTest, OptionsSurviveASaveAndAreResetBySigningOut)
{
    accounts->ftp()->setIsNull(false);
    accounts->ftp()->setUsePassiveMode(false);
    accounts->ftp()->setIsAnonymous(true);
    accounts->sftp()->setIsNull(false);
    accounts->sftp()->setHasPrivateKey(true);
    const QJsonObject saved = recordJson(*accounts);

    TRAccountsSettingItem restored(QStringLiteral("Accounts"),
                                   TRAccountsSettingItem::Environment{&keychain, defaultsFile, nullptr, {}});
    restored.fromJSONObject(saved);
    EXPECT_FALSE(restored.ftp()->usePassiveMode());
    EXPECT_TRUE(restored.ftp()->isAnonymous());
    EXPECT_TRUE(restored.sftp()->hasPrivateKey());

    ASSERT_TRUE(restored.ftp()->clearAccount().ok());
    ASSERT_TRUE(restored.sftp()->clearAccount().ok());
    EXPECT_FALSE(restored.ftp()->isAnonymous());
    EXPECT_FALSE(restored.sftp()->hasPrivateKey());
    restored.sftp()->setHasPrivateKey(true);
    EXPECT_TRUE(restored.sftp()->hasPrivateKey());
}

// Every record, filled with a secret and signed out: nothing of it stays, in the file or the keyring.
TEST_F(AccountRecordsTest, SigningOutLeavesNothingOfTheAccount)
{
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::function<TRKeychain::Result()> clear;
        std::shared_ptr<TRSettingItem> record;
    };
    const Case cases[] = {
        {"Tavrilen",
         [&] {
             auto a = accounts->tavrilen();
             a->setIsNull(false);
             a->setEmail(QStringLiteral("a@example.test"));
             a->setUserId(QStringLiteral("42"));
             a->setAvatarURL(QStringLiteral("https://example.test/a.png"));
             a->setUserName(QStringLiteral("ann"));
             a->setToken(QStringLiteral("secret-1"));
         },
         [&] { return accounts->tavrilen()->clearAccount(); }, accounts->tavrilen()},
        {"SFTP",
         [&] {
             auto a = accounts->sftp();
             a->setIsNull(false);
             a->setHost(QStringLiteral("sftp.example.test"));
             a->setUserName(QStringLiteral("ann"));
             a->setPort(22);
             a->setDir(QStringLiteral("/up"));
             a->setBaseURL(QStringLiteral("https://example.test/up"));
             a->setPassword(QStringLiteral("secret-2"));
         },
         [&] { return accounts->sftp()->clearAccount(); }, accounts->sftp()},
        {"WebDAV",
         [&] {
             auto a = accounts->webDAV();
             a->setIsNull(false);
             a->setHost(QStringLiteral("dav.example.test"));
             a->setUserName(QStringLiteral("ann"));
             a->setPassword(QStringLiteral("secret-3"));
         },
         [&] { return accounts->webDAV()->clearAccount(); }, accounts->webDAV()},
        {"Evernote",
         [&] {
             auto a = accounts->evernote();
             a->setIsNull(false);
             a->setDisplayName(QStringLiteral("ann"));
             a->setToken(QStringLiteral("secret-4"));
             a->setUserId(QStringLiteral("U1"));
             a->setShard(QStringLiteral("s1"));
             a->setNotebook(QStringLiteral("N1"));
             a->setNotebookName(QStringLiteral("Shots"));
         },
         [&] { return accounts->evernote()->clearAccount(); }, accounts->evernote()},
        {"Dropbox",
         [&] {
             auto a = accounts->dropbox();
             a->setIsNull(false);
             a->setToken(QStringLiteral("secret-5"));
             a->setTokenSecret(QStringLiteral("secret-6"));
             a->setDisplayName(QStringLiteral("Ann"));
             a->setDir(QStringLiteral("/Shots"));
             a->setBaseURL(QStringLiteral("https://dl.example.test"));
         },
         [&] { return accounts->dropbox()->clearAccount(); }, accounts->dropbox()},
        {"Yandex.Disk",
         [&] {
             auto a = accounts->yandexDisk();
             a->setIsNull(false);
             a->setUserName(QStringLiteral("ann"));
             a->setAccessToken(QStringLiteral("secret-7"));
             a->setPath(QStringLiteral("/Shots"));
         },
         [&] { return accounts->yandexDisk()->clearAccount(); }, accounts->yandexDisk()},
        {"BoxCom",
         [&] {
             auto a = accounts->boxCom();
             a->setIsNull(false);
             a->setUserName(QStringLiteral("ann"));
             a->setToken(QStringLiteral("secret-8"));
             a->setRefreshToken(QStringLiteral("secret-9"));
             a->setExpires(3600);
             a->setDir(QStringLiteral("123"));
         },
         [&] { return accounts->boxCom()->clearAccount(); }, accounts->boxCom()},
        {"CloudApp",
         [&] {
             auto a = accounts->cloudApp();
             a->setIsNull(false);
             a->setUserName(QStringLiteral("ann@example.test"));
             a->setPassword(QStringLiteral("secret-10"));
         },
         [&] { return accounts->cloudApp()->clearAccount(); }, accounts->cloudApp()},
        {"GoogleDrive",
         [&] {
             auto a = accounts->googleDrive();
             a->setFolderId(QStringLiteral("F1"));
             a->setPath(QStringLiteral("/Shots"));
             a->setLimitedToken(QStringLiteral("secret-11"));
         },
         [&] { return accounts->googleDrive()->clearAccount(); }, accounts->googleDrive()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        ASSERT_FALSE(c.record->isNull());
        ASSERT_FALSE(keychain.allSecrets().isEmpty());
        const QString filled = recordText(*accounts);
        for (const QString& secret : keychain.allSecrets())
            EXPECT_FALSE(filled.contains(secret)) << filled.toStdString();

        ASSERT_TRUE(c.clear().ok());
        EXPECT_TRUE(c.record->isNull());
        EXPECT_EQ(keychain.entryCount(), 0u) << keychain.allSecrets().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(recordJson(*accounts).contains(c.record->key()));
    }
    EXPECT_FALSE(accounts->tavrilen()->email());
    EXPECT_FALSE(accounts->tavrilen()->avatarURL());
    EXPECT_EQ(accounts->sftp()->baseURL(), QStringLiteral("https://example.test/up")); // no sign-in
    EXPECT_EQ(accounts->sftp()->port(), 0u);
    EXPECT_FALSE(accounts->evernote()->notebookName());
    EXPECT_FALSE(accounts->dropbox()->dir());
    EXPECT_FALSE(accounts->yandexDisk()->path());
    EXPECT_FALSE(accounts->boxCom()->userName());
    EXPECT_FALSE(accounts->googleDrive()->folderId());
}

TEST_F(AccountRecordsTest, SigningOutOfAServerKeepsItsBaseURLForTheNextSignIn)
{
    const std::pair<const char*, std::shared_ptr<TRServerAccount>> servers[]
        = {{"FTP", accounts->ftp()}, {"SFTP", accounts->sftp()}, {"WebDAV", accounts->webDAV()}};
    for (const auto& [name, server] : servers) {
        SCOPED_TRACE(name);
        server->setIsNull(false);
        ASSERT_TRUE(server->setHost(QStringLiteral("host.example.test")).ok());
        ASSERT_TRUE(server->setUserName(QStringLiteral("ann")).ok());
        ASSERT_TRUE(server->setPassword(QStringLiteral("pw")).ok());
        server->setBaseURL(QStringLiteral("https://example.test/shots"));

        ASSERT_TRUE(server->clearAccount().ok());
        EXPECT_FALSE(server->host());
        EXPECT_EQ(server->baseURL(), QStringLiteral("https://example.test/shots"));

        // Signing in again writes it with the new credentials.
        ASSERT_TRUE(server->setHost(QStringLiteral("other.example.test")).ok());
        server->setIsNull(false);
        EXPECT_EQ(recordJson(*server).value(QStringLiteral("Base URL")), QStringLiteral("https://example.test/shots"));
    }
}

TEST_F(AccountRecordsTest, SigningOutOnALockedKeyringKeepsTheAccount)
{
    const auto a = accounts->cloudApp();
    a->setIsNull(false);
    ASSERT_TRUE(a->setUserName(QStringLiteral("ann@example.test")).ok());
    ASSERT_TRUE(a->setPassword(QStringLiteral("pw")).ok());
    keychain.refuseWith = Status::KeyringLocked;
    EXPECT_EQ(a->clearAccount().status, Status::KeyringLocked);
    EXPECT_FALSE(a->isNull());
    EXPECT_EQ(a->userName(), QStringLiteral("ann@example.test"));
}

TEST_F(AccountRecordsTest, ASecretTheKeyringRefusesLeavesTheAccountUnused)
{
    keychain.refuseWith = Status::NoKeyring;
    const auto yandex = accounts->yandexDisk();
    ASSERT_TRUE(yandex->setUserName(QStringLiteral("ann")).ok()); // a name alone needs no keyring
    const auto credentialsWereNull = yandex->credentials()->isNull();
    const auto token = yandex->setAccessToken(QStringLiteral("tok"));
    EXPECT_EQ(token.status, Status::NoKeyring);
    EXPECT_EQ(yandex->credentials()->isNull(), credentialsWereNull);
    EXPECT_TRUE(yandex->isNull());
    EXPECT_FALSE(recordText(*accounts).contains(QStringLiteral("tok\"")));

    const auto s3 = accounts->s3();
    ASSERT_TRUE(s3->setAccessKey(QStringLiteral("AKIA1")).ok());
    EXPECT_EQ(s3->setSecretKey(QStringLiteral("wJal")).status, Status::NoKeyring);
    EXPECT_FALSE(s3->secretKey());
}

TEST_F(AccountRecordsTest, LegacyLinesFillTheirRecords)
{
    struct Case {
        const char* line;
        std::shared_ptr<TRComplexSettingItem> record;
        TRAccountProtocol* protocol;
        const char* json;
    };
    const Case cases[] = {
        {"FTP Credentials::ftp.example.test 21 ann /up http://example.test/up 137", accounts->ftp(),
         accounts->ftp().get(),
         R"({"Base URL":"http://example.test/up","Credentials":{"Directory":"/up","Host":"ftp.example.test","Port":21,"User Name":"ann"},"Is Anonymous":true,"Use Passive Mode":true})"},
        {"FTP Credentials::ftp.example.test 21 ann /up http://example.test/up 138", accounts->ftp(),
         accounts->ftp().get(),
         R"({"Base URL":"http://example.test/up","Credentials":{"Directory":"/up","Host":"ftp.example.test","Port":21,"User Name":"ann"},"Is Anonymous":false,"Use Passive Mode":true})"},
        {"SFTP Credentials::sftp.example.test 22 ann /up http://example.test/up 211", accounts->sftp(),
         accounts->sftp().get(),
         R"({"Base URL":"http://example.test/up","Credentials":{"Directory":"/up","Host":"sftp.example.test","Port":22,"User Name":"ann"},"Has Private Key":true})"},
        {"SFTP Credentials::sftp.example.test 22 ann /up http://example.test/up", accounts->sftp(),
         accounts->sftp().get(),
         R"({"Base URL":"http://example.test/up","Credentials":{"Directory":"/up","Host":"sftp.example.test","Port":22,"User Name":"ann"},"Has Private Key":false})"},
        {"WebDAV Credentials::dav.example.test 443 ann /dav https://example.test/dav", accounts->webDAV(),
         accounts->webDAV().get(),
         R"({"Base URL":"https://example.test/dav","Credentials":{"Directory":"/dav","Host":"dav.example.test","Port":443,"User Name":"ann"}})"},
        {"S3 Credentials::AKIA0 shots x https://shots.example.test", accounts->s3(), accounts->s3().get(),
         R"({"Base URL":"https://shots.example.test","Bucket Name":"shots","Directory":"/","SIgnature version":2,"Use SSL":true})"},
        {"Evernote Credentials::U1||Ann||s1||||Shots", accounts->evernote(), accounts->evernote().get(),
         R"({"Credentials":{"User Name":"Ann"},"Shard":"s1","User Id":"U1"})"},
        {"Evernote Credentials::U1||Ann||s1||N1||Shots", accounts->evernote(), accounts->evernote().get(),
         R"({"Credentials":{"User Name":"Ann"},"Notebook Id":"N1","Notebook Name":"Shots","Shard":"s1","User Id":"U1"})"},
        {"Dropbox Credentials::tok-1||||Ann", accounts->dropbox(), accounts->dropbox().get(),
         R"({"Credentials":{"User Name":"access token"},"Directory":"/","Display Name":"Ann"})"},
        {"BoxCom Credentials::ann||3600||", accounts->boxCom(), accounts->boxCom().get(),
         R"({"Access Token":{"User Name":"anntoken"},"Directory":"0","Expires":3600,"Refresh Token":{"User Name":"annrefresh"},"User Name":"ann"})"},
        {"CloudApp Credentials::ann@example.test", accounts->cloudApp(), accounts->cloudApp().get(),
         R"({"Credentials":{"User Name":"ann@example.test"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.record->setIsNull(true);
        EXPECT_TRUE(c.protocol->answersLegacyRestore());
        EXPECT_FALSE(c.protocol->legacyRestoreFromString(QString::fromUtf8(c.line)));
        EXPECT_FALSE(c.record->isNull());
        EXPECT_EQ(recordText(*c.record), QString::fromUtf8(c.json));
        c.protocol->clearAccount();
    }
    // The token of the Dropbox line went into the keyring (and out again when signed out).
    EXPECT_EQ(keychain.entryCount(), 0u);
}

TEST_F(AccountRecordsTest, ALegacyServerLineWithoutAHostIsRefused)
{
    const std::pair<TRAccountProtocol*, TRSettingItem*> records[]
        = {{accounts->ftp().get(), accounts->ftp().get()},
           {accounts->sftp().get(), accounts->sftp().get()},
           {accounts->webDAV().get(), accounts->webDAV().get()},
           {accounts->s3().get(), accounts->s3().get()}};
    for (const auto& [protocol, item] : records) {
        const auto error = protocol->legacyRestoreFromString(QStringLiteral("X Credentials:: 21 ann /up"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->userInfo.value(QStringLiteral("name")).toString(), QStringLiteral("Wrong host"));
        EXPECT_EQ(error->description, QStringLiteral("Host in legacy settings file is wrong"));
        EXPECT_TRUE(item->isNull());
    }
    EXPECT_FALSE(accounts->yandexDisk()->answersLegacyRestore());
    EXPECT_FALSE(accounts->googleDrive()->answersLegacyRestore());
    EXPECT_TRUE(accounts->yandexDisk()->legacyRestoreFromString(QStringLiteral("x::y")));
}

TEST_F(AccountRecordsTest, RenamingTheBoxUserMovesBothTokens)
{
    const auto box = accounts->boxCom();
    ASSERT_TRUE(box->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(box->setToken(QStringLiteral("access")).ok());
    ASSERT_TRUE(box->setRefreshToken(QStringLiteral("refresh")).ok());
    ASSERT_TRUE(box->setUserName(QStringLiteral("bea")).ok());
    const std::map<std::pair<QString, QString>, QString> expected = {
        {{QStringLiteral("Tavrilen+Box"), QStringLiteral("beatoken")}, QStringLiteral("access")},
        {{QStringLiteral("Tavrilen+Box"), QStringLiteral("bearefresh")}, QStringLiteral("refresh")},
    };
    EXPECT_EQ(keychain.generic, expected);
}

TEST_F(AccountRecordsTest, SigningOutOfS3KeepsTheConnectionChoices)
{
    const auto s3 = accounts->s3();
    s3->setIsNull(false);
    ASSERT_TRUE(s3->setAccessKey(QStringLiteral("AKIA1")).ok());
    ASSERT_TRUE(s3->setSecretKey(QStringLiteral("wJal")).ok());
    s3->setBucket(QStringLiteral("shots"));
    s3->setBaseURL(QStringLiteral("https://shots.example.test"));
    s3->setSignatureVersion(TRS3Account::SignatureV2);
    s3->setBucketRegion(QStringLiteral("eu-west-1"));
    s3->setUseSSL(false);
    s3->setDir(QStringLiteral("/in"));
    ASSERT_TRUE(s3->clearAccount().ok());
    EXPECT_FALSE(s3->accessKey());
    EXPECT_FALSE(s3->secretKey());
    EXPECT_FALSE(s3->bucket());
    EXPECT_FALSE(s3->baseURL());
    EXPECT_EQ(s3->signatureVersion(), TRS3Account::SignatureV2);
    EXPECT_EQ(s3->bucketRegion(), QStringLiteral("eu-west-1"));
    EXPECT_FALSE(s3->useSSL());
    EXPECT_EQ(s3->dir(), QStringLiteral("/in"));
    EXPECT_EQ(keychain.entryCount(), 0u);
}

TEST_F(AccountRecordsTest, EverySaveCopiesTheS3FieldsButNeverTheSecret)
{
    const auto s3 = accounts->s3();
    s3->setIsNull(false);
    ASSERT_TRUE(s3->setAccessKey(QStringLiteral("AKIA1")).ok());
    s3->setBucket(QStringLiteral("shots"));
    recordJson(*accounts);
    {
        TRUserDefaults defaults(defaultsFile);
        EXPECT_EQ(defaults.string(QStringLiteral("AK")), QStringLiteral("AKIA1"));
        EXPECT_EQ(defaults.string(QStringLiteral("BN")), QStringLiteral("shots"));
        EXPECT_EQ(defaults.string(QStringLiteral("PS")), QStringLiteral("/"));
        EXPECT_EQ(defaults.value(QStringLiteral("SV")).toInt(), 2);
        EXPECT_TRUE(defaults.value(QStringLiteral("US")).toBool());
        EXPECT_FALSE(defaults.contains(QStringLiteral("BR")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("BU")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("AWSSAVED"))) << "no secret key yet";
    }
    ASSERT_TRUE(s3->setSecretKey(QStringLiteral("wJalrXUtnFEMI")).ok());
    s3->setUseSSL(false);
    recordJson(*accounts);
    TRUserDefaults defaults(defaultsFile);
    EXPECT_EQ(defaults.string(QStringLiteral("AWSSAVED")), QStringLiteral("1"));
    EXPECT_FALSE(defaults.value(QStringLiteral("US")).toBool());
    QFile file(defaultsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("wJalrXUtnFEMI"));
}

TEST_F(AccountRecordsTest, TheDropboxTokenIsTheKeyringsSecretNeverAUserName)
{
    const auto dropbox = accounts->dropbox();
    dropbox->setIsNull(false);
    ASSERT_TRUE(dropbox->setToken(QStringLiteral("sl.ABC")).ok());
    EXPECT_EQ(keychain.generic.at({QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")}),
              QStringLiteral("sl.ABC"));
    EXPECT_EQ(recordText(*dropbox), QStringLiteral(R"({"Credentials":{"User Name":"access token"}})"));
    EXPECT_EQ(dropbox->token(), QStringLiteral("sl.ABC"));
}

TEST_F(AccountRecordsTest, ATokenOfAnOlderFileMovesIntoTheKeyring)
{
    // Older versions: the token as the entry's user name, the token secret as its password.
    keychain.generic[{QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("oldtoken")}] = QStringLiteral("oldsecret");
    const QJsonObject old{
        {QStringLiteral("Credentials"), QJsonObject{{QStringLiteral("User Name"), QStringLiteral("oldtoken")}}},
        {QStringLiteral("Display Name"), QStringLiteral("Ann")}};
    const auto dropbox = accounts->dropbox();
    dropbox->fromJSONObject(old);
    EXPECT_EQ(dropbox->token(), QStringLiteral("oldtoken"));
    EXPECT_EQ(dropbox->tokenSecret(), QStringLiteral("oldsecret"));
    const std::map<std::pair<QString, QString>, QString> expected = {
        {{QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")}, QStringLiteral("oldtoken")},
        {{QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("token secret")}, QStringLiteral("oldsecret")},
    };
    EXPECT_EQ(keychain.generic, expected);
    const QString json = recordText(*dropbox);
    EXPECT_FALSE(json.contains(QStringLiteral("oldtoken"))) << json.toStdString();
    EXPECT_FALSE(json.contains(QStringLiteral("oldsecret"))) << json.toStdString();
}

TEST_F(AccountRecordsTest, AnOldTokenWaitsWhereItWasWhileTheKeyringIsLocked)
{
    const QJsonObject old{
        {QStringLiteral("Credentials"), QJsonObject{{QStringLiteral("User Name"), QStringLiteral("oldtoken")}}}};
    keychain.refuseWith = Status::KeyringLocked;
    const auto dropbox = accounts->dropbox();
    dropbox->fromJSONObject(old);
    EXPECT_TRUE(dropbox->hasTokenOutsideKeyring());
    EXPECT_EQ(dropbox->token(), QStringLiteral("oldtoken"));
    EXPECT_TRUE(recordText(*dropbox).contains(QStringLiteral("oldtoken"))) << "not lost while the keyring refuses";

    keychain.refuseWith = Status::Ok;
    const QString json = recordText(*dropbox); // the next save moves it
    EXPECT_FALSE(json.contains(QStringLiteral("oldtoken")));
    EXPECT_FALSE(dropbox->hasTokenOutsideKeyring());
    EXPECT_EQ(keychain.generic.at({QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")}),
              QStringLiteral("oldtoken"));
}

TEST_F(AccountRecordsTest, TheGoogleDriveLimitedTokenStaysOutOfTheFile)
{
    const auto drive = accounts->googleDrive();
    drive->fromJSONObject(QJsonObject{{QStringLiteral("FolderID"), QStringLiteral("F1")},
                                      {QStringLiteral("LimitedToken"), QStringLiteral("ya29.limited")}});
    EXPECT_EQ(drive->limitedToken(), QStringLiteral("ya29.limited"));
    EXPECT_EQ(keychain.generic.at({QStringLiteral("Tavrilen+GoogleDrive"), QStringLiteral("limited token")}),
              QStringLiteral("ya29.limited"));
    EXPECT_EQ(recordText(*drive), QStringLiteral(R"({"FolderID":"F1"})"));
    ASSERT_TRUE(drive->setLimitedToken(QStringLiteral("ya29.other")).ok());
    EXPECT_EQ(recordText(*drive), QStringLiteral(R"({"FolderID":"F1"})"));
}

TEST_F(AccountRecordsTest, ServiceNames)
{
    const std::map<int, QString> names = {
        {0, QStringLiteral("Tavrilen")},   {1, QStringLiteral("sFTP")},         {2, QStringLiteral("FTP")},
        {3, QStringLiteral("Webdav")},     {4, QStringLiteral("Amazon S3")},    {5, QStringLiteral("Dropbox")},
        {6, QStringLiteral("Evernote")},   {7, QStringLiteral("YaDisk")},       {8, QStringLiteral("BoxCom")},
        {9, QStringLiteral("CloudApp")},   {10, QStringLiteral("GoogleDrive")}, {11, QStringLiteral("Tavrilen")},
        {12, QStringLiteral("Tavrilen")},  {13, QStringLiteral("Tavrilen")},    {23, QStringLiteral("Zemla")},
        {255, QStringLiteral("Tavrilen")}, {-1, QStringLiteral("Tavrilen")},    {24, QStringLiteral("Tavrilen")},
    };
    for (const auto& [number, name] : names)
        EXPECT_EQ(accounts->serviceName(number), name) << number;
}

TEST_F(AccountRecordsTest, AFreshItemWritesTheServiceNumbersAndTheTwoStandingMembers)
{
    EXPECT_EQ(
        recordText(*accounts),
        QStringLiteral(R"({"Default upload service":0,"Upload service":0,"Zemla":{},"iCloud Drive":{"Path":""}})"));
    const auto items = accounts->items();
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[4], accounts->s3());
    EXPECT_EQ(items[10], accounts->defaultUploadService());
    EXPECT_EQ(items[13], accounts->zemla());
}

TEST_F(AccountRecordsTest, ATreeWithoutAccountsRestoresNoAccounts)
{
    accounts->fromJSONObject(QJsonValue(QJsonArray{1, 2}));
    accounts->fromJSONObject(QJsonObject{{QStringLiteral("Upload service"), 3}, {QStringLiteral("Unknown"), 1}});
    for (const auto& child : accounts->items()) {
        const bool standing = child == accounts->defaultUploadService() || child == accounts->uploadService()
                              || child == accounts->zemla() || child == accounts->iCloudDrive();
        EXPECT_EQ(child->isNull(), !standing) << child->key().toStdString();
    }
    EXPECT_EQ(accounts->defaultUploadService()->value(), 0);
    EXPECT_EQ(accounts->uploadService()->value(), 3);
    EXPECT_FALSE(accounts->zemla()->isHaveAccounts());
}

TEST_F(AccountRecordsTest, TheICloudDrivePathComesBack)
{
    accounts->setiCloudDrivePath(QStringLiteral("Shots/2024"));
    TRAccountsSettingItem restored(QStringLiteral("Accounts"),
                                   TRAccountsSettingItem::Environment{&keychain, defaultsFile, nullptr, {}});
    restored.fromJSONObject(recordJson(*accounts));
    EXPECT_EQ(restored.getiCloudDrivePath(), QStringLiteral("Shots/2024"));
    ASSERT_TRUE(restored.iCloudDrive()->clearAccount().ok());
    EXPECT_EQ(restored.getiCloudDrivePath(), QString());
    EXPECT_FALSE(restored.iCloudDrive()->isNull());

    TRiCloudDriveAccount bare(QStringLiteral("iCloud"));
    bare.setPath(QStringLiteral("ignored"));
    EXPECT_FALSE(bare.path());
}

} // namespace
