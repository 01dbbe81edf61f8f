/*
 * Runs the two credential items against a fake keyring and compares what the item holds, what it
 * writes as JSON and what the keyring has filed. Attributes such as the user name go to the JSON,
 * while the password goes to the keyring, filed under those attributes. A changed attribute
 * therefore has to move the entry, and a refused keyring call has to leave item and entry as they
 * were. Tests seed or read the fake's maps directly and set refuseWith to make its calls fail.
 */
#include "settings/TRInternetSecureSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "support/FakeKeychain.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::FakeKeychain;
using Status = TRKeychain::Status;

const QString secureService = QStringLiteral("Tavrilen+Test");

QJsonObject secureJson(const TRSettingItem& item)
{
    // toJSONObject is more than a read: it also files the held password again, so a call here can
    // change the keyring. An item with nothing to write gives an empty object.
    const auto json = item.toJSONObject();
    return json ? json->toObject() : QJsonObject();
}

class SecureItemTest : public ::testing::Test {
protected:
    FakeKeychain keychain;
    TRSecureSettingItem item{QStringLiteral("Credentials"), secureService, &keychain};

    std::optional<QString> filed(const QString& account) const
    {
        // Looks into the map itself, so the lookup neither adds to calls nor meets refuseWith. No
        // entry gives nullopt, which keeps it apart from an entry with an empty password.
        const auto it = keychain.generic.find({secureService, account});
        return it == keychain.generic.end() ? std::nullopt : std::optional<QString>(it->second);
    }
};

TEST_F(SecureItemTest, AUserNameWithoutPasswordWritesOnlyTheName)
{
    EXPECT_TRUE(item.isNull());
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    EXPECT_FALSE(item.isNull());
    EXPECT_EQ(secureJson(item), (QJsonObject{{QStringLiteral("User Name"), QStringLiteral("bob")}}));
    EXPECT_EQ(keychain.entryCount(), 0u);
}

TEST_F(SecureItemTest, ThePasswordIsTheKeyringsNeverTheFiles)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("s3cret")).ok());
    EXPECT_EQ(filed(QStringLiteral("bob")), QStringLiteral("s3cret"));
    const QByteArray json = QJsonDocument(secureJson(item)).toJson();
    EXPECT_FALSE(json.contains("s3cret")) << json.toStdString();

    // Every save files the secret once more, so an entry deleted behind the program's back
    // comes back.
    keychain.generic.clear();
    secureJson(item);
    EXPECT_EQ(filed(QStringLiteral("bob")), QStringLiteral("s3cret"));
}

TEST_F(SecureItemTest, APasswordSetBeforeTheNameIsStoredWhenTheNameComes)
{
    ASSERT_TRUE(item.setPassword(QStringLiteral("early")).ok());
    // Without a name there is no account to file under, so the item only holds the password;
    // setUserName files it later.
    EXPECT_EQ(keychain.entryCount(), 0u);
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    EXPECT_EQ(filed(QStringLiteral("bob")), QStringLiteral("early"));
}

TEST_F(SecureItemTest, RenamingMovesTheEntry)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("old")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("pw")).ok());
    ASSERT_TRUE(item.setUserName(QStringLiteral("new")).ok());
    EXPECT_FALSE(filed(QStringLiteral("old")));
    EXPECT_EQ(filed(QStringLiteral("new")), QStringLiteral("pw"));
    EXPECT_EQ(item.password(), QStringLiteral("pw"));
}

TEST_F(SecureItemTest, AnEmptyNameDeletesTheEntryAndDropsTheItem)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("pw")).ok());
    ASSERT_TRUE(item.setUserName(QString()).ok());
    EXPECT_TRUE(item.isNull());
    EXPECT_EQ(keychain.entryCount(), 0u);
}

TEST_F(SecureItemTest, NoPasswordDeletesTheEntryButTheHeldOneStays)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("pw")).ok());
    ASSERT_TRUE(item.setPassword(std::nullopt).ok());
    EXPECT_EQ(keychain.entryCount(), 0u);
    // nullopt removes the filed copy only. The item still answers with the password it held, so a
    // caller that wants both gone uses clearCredentials.
    EXPECT_EQ(item.password(), QStringLiteral("pw"));
    ASSERT_TRUE(item.setPassword(QString(QLatin1String(""))).ok());
    EXPECT_EQ(item.password(), QString(QLatin1String("")));
}

TEST_F(SecureItemTest, ARestoredPasswordIsReadWhenFirstAskedFor)
{
    keychain.generic[{secureService, QStringLiteral("bob")}] = QStringLiteral("kept");
    item.fromJSONObject(QJsonObject{{QStringLiteral("User Name"), QStringLiteral("bob")}});
    EXPECT_FALSE(item.isNull());
    EXPECT_EQ(keychain.calls, 0) << "loading the settings asks the keyring nothing";
    EXPECT_EQ(item.password(), QStringLiteral("kept"));
    // The second ask is answered from the held copy, which is why calls stays at 1.
    EXPECT_EQ(item.password(), QStringLiteral("kept"));
    EXPECT_EQ(keychain.calls, 1);
}

TEST_F(SecureItemTest, AnOldInternetEntryOfTheAccountsServerIsFound)
{
    // Only the internet map is seeded, so the password can be found only through the server
    // attributes. The values restored below have to match this id in host, port 8080, folder /up
    // and account bob.
    keychain.internet[FakeKeychain::idOf({QStringLiteral("dav.example.test"), QStringLiteral("bob"),
                                          QStringLiteral("/up"), 8080, TRKeychain::protocolHTTP})]
        = QStringLiteral("from before");
    item.fromJSONObject(QJsonObject{{QStringLiteral("User Name"), QStringLiteral("bob")},
                                    {QStringLiteral("Host"), QStringLiteral("dav.example.test")},
                                    {QStringLiteral("Port"), 8080},
                                    {QStringLiteral("Directory"), QStringLiteral("/up")}});
    EXPECT_EQ(item.password(), QStringLiteral("from before"));
}

TEST_F(SecureItemTest, ALockedKeyringRefusesWithItsReasonAndNothingChanges)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("first")).ok());
    // Both refusals run on the same item. This works because a refused call changes nothing, so
    // the second round starts from bob and first again.
    for (Status refusal : {Status::KeyringLocked, Status::NoKeyring}) {
        SCOPED_TRACE(int(refusal));
        keychain.refuseWith = refusal;
        const auto stored = item.setPassword(QStringLiteral("second"));
        EXPECT_EQ(stored.status, refusal);
        EXPECT_FALSE(stored.message.isEmpty());
        EXPECT_EQ(item.password(), QStringLiteral("first"));
        ASSERT_TRUE(item.lastError());
        EXPECT_EQ(item.lastError()->status, refusal);

        // Renaming cannot move the entry: the name stays.
        EXPECT_EQ(item.setUserName(QStringLiteral("carol")).status, refusal);
        EXPECT_EQ(item.userName(), QStringLiteral("bob"));
        // The entry has to go before the name is forgotten; otherwise it would stay in the keyring
        // with no item left that knows its account.
        EXPECT_EQ(item.clearCredentials().status, refusal);
        EXPECT_FALSE(item.isNull());
    }
    keychain.refuseWith = Status::Ok;
    EXPECT_EQ(filed(QStringLiteral("bob")), QStringLiteral("first"));
    EXPECT_EQ(keychain.entryCount(), 1u);
}

TEST_F(SecureItemTest, APasswordThatCouldNotBeReadIsReadOnTheNextAsk)
{
    keychain.generic[{secureService, QStringLiteral("bob")}] = QStringLiteral("kept");
    item.fromJSONObject(QJsonObject{{QStringLiteral("User Name"), QStringLiteral("bob")}});
    keychain.refuseWith = Status::KeyringLocked;
    // A failed read must not be kept as an answer of no password: the item stays unread, so the
    // next ask goes to the keyring again.
    EXPECT_FALSE(item.password());
    ASSERT_TRUE(item.lastError());
    EXPECT_EQ(item.lastError()->message, QStringLiteral("The keyring is locked"));
    keychain.refuseWith = Status::Ok;
    EXPECT_EQ(item.password(), QStringLiteral("kept"));
    EXPECT_FALSE(item.lastError());
}

TEST_F(SecureItemTest, WithoutAKeychainSecretsAreRefusedAsNoKeyring)
{
    TRSecureSettingItem orphan(QStringLiteral("Credentials"), secureService, nullptr);
    ASSERT_TRUE(orphan.setUserName(QStringLiteral("bob")).ok());
    // A null keychain is reported through the same status as a missing keyring, so callers handle
    // one case. The name alone is accepted, since it needs no keyring.
    EXPECT_EQ(orphan.setPassword(QStringLiteral("pw")).status, Status::NoKeyring);
    EXPECT_FALSE(orphan.password());
}

TEST_F(SecureItemTest, ClearingDeletesTheEntryAndForgetsEverything)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("bob")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("pw")).ok());
    ASSERT_TRUE(item.clearCredentials().ok());
    EXPECT_TRUE(item.isNull());
    EXPECT_FALSE(item.userName());
    EXPECT_FALSE(item.password());
    EXPECT_EQ(keychain.entryCount(), 0u);
}

TEST_F(SecureItemTest, TheExportIsBuiltBesideTheTree)
{
    ASSERT_TRUE(item.setUserName(QStringLiteral("AKIA1")).ok());
    ASSERT_TRUE(item.setPassword(QStringLiteral("wJal")).ok());
    // A snapshot from before the export: the exported object carries the secret in plain text, and
    // none of that may enter the tree that is saved. The item count of 1 shows that no password
    // child was added.
    const QJsonObject before = secureJson(item);
    const QJsonObject exported = item.exportObject();
    EXPECT_EQ(exported, (QJsonObject{{QStringLiteral("access_key_id"), QStringLiteral("AKIA1")},
                                     {QStringLiteral("secret_access_key"), QStringLiteral("wJal")}}));
    EXPECT_EQ(secureJson(item), before);
    EXPECT_EQ(item.items().size(), 1u);

    // A file written by an export of older versions ("access_key_id") still restores.
    TRSecureSettingItem restored(QStringLiteral("Credentials"), secureService, &keychain);
    // The object has no secret in it. The password comes from the keyring, where the first item
    // filed it under the same service and account.
    restored.fromJSONObject(QJsonObject{{QStringLiteral("access_key_id"), QStringLiteral("AKIA1")}});
    EXPECT_EQ(restored.userName(), QStringLiteral("AKIA1"));
    EXPECT_EQ(restored.password(), QStringLiteral("wJal"));
}

TEST(SecureItemNames, SlackIsFiledUnderTheTeamSharingService)
{
    // The service name decides which keyring entries are found: slack is mapped to another
    // service, while the other name passes unchanged.
    EXPECT_EQ(TRSecureSettingItem(QStringLiteral("Credentials"), QStringLiteral("slack"), nullptr).serviceName(),
              QStringLiteral("Zemla keychain : Slack"));
    EXPECT_EQ(
        TRSecureSettingItem(QStringLiteral("Credentials"), QStringLiteral("Tavrilen+Dropbox"), nullptr).serviceName(),
        QStringLiteral("Tavrilen+Dropbox"));
}

class InternetItemTest : public ::testing::Test {
protected:
    FakeKeychain keychain;
    TRInternetSecureSettingItem item{QStringLiteral("Credentials"), TRKeychain::protocolFTPS, &keychain};

    void fill(const QString& host)
    {
        // The password comes last, when the attributes that form its id are set, so it is filed
        // once under the full id. A failed ASSERT here leaves only this helper, and the calling
        // test goes on.
        ASSERT_TRUE(item.setHost(host).ok());
        ASSERT_TRUE(item.setUserName(QStringLiteral("ann")).ok());
        ASSERT_TRUE(item.setPort(2222).ok());
        ASSERT_TRUE(item.setDir(QStringLiteral("/up")).ok());
        ASSERT_TRUE(item.setPassword(QStringLiteral("pw")).ok());
    }
    FakeKeychain::InternetId id(const QString& server, int port = 2222, const QString& dir = QStringLiteral("/up"),
                                const QString& account = QStringLiteral("ann")) const
    {
        // The order differs: idOf takes account, folder, port, while this helper takes port,
        // folder, account. The defaults repeat the values of fill, so a test names just the part
        // that differs.
        return FakeKeychain::idOf({server, account, dir, port, TRKeychain::protocolFTPS});
    }
};

TEST_F(InternetItemTest, TheAttributesAreWrittenAndThePasswordFiledUnderThem)
{
    fill(QStringLiteral("files.example.test"));
    EXPECT_EQ(secureJson(item), (QJsonObject{{QStringLiteral("Host"), QStringLiteral("files.example.test")},
                                             {QStringLiteral("Port"), 2222},
                                             {QStringLiteral("Directory"), QStringLiteral("/up")},
                                             {QStringLiteral("User Name"), QStringLiteral("ann")}}));
    ASSERT_EQ(keychain.internet.size(), 1u);
    EXPECT_EQ(keychain.internet.at(id(QStringLiteral("files.example.test"))), QStringLiteral("pw"));
}

TEST_F(InternetItemTest, EachChangedAttributeMovesTheEntry)
{
    fill(QStringLiteral("files.example.test"));
    struct Case {
        const char* what;
        std::function<TRKeychain::Result()> change;
        FakeKeychain::InternetId expected;
    };
    // The cases build on each other and must stay in this order: each runs on the item as the one
    // before left it. The last id therefore has the new host, port 22, folder /in and account bea,
    // though its own step changes only the account.
    const Case cases[] = {
        {"host", [&] { return item.setHost(QStringLiteral("other.example.test")); },
         id(QStringLiteral("other.example.test"))},
        {"port", [&] { return item.setPort(22); }, id(QStringLiteral("other.example.test"), 22)},
        {"folder", [&] { return item.setDir(QStringLiteral("/in")); },
         id(QStringLiteral("other.example.test"), 22, QStringLiteral("/in"))},
        {"user", [&] { return item.setUserName(QStringLiteral("bea")); },
         id(QStringLiteral("other.example.test"), 22, QStringLiteral("/in"), QStringLiteral("bea"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.change().ok());
        // A size of 1 proves a move; a copy would leave the old id beside the new one.
        ASSERT_EQ(keychain.internet.size(), 1u);
        EXPECT_EQ(keychain.internet.begin()->first, c.expected);
        EXPECT_EQ(keychain.internet.begin()->second, QStringLiteral("pw"));
    }
}

TEST_F(InternetItemTest, APortOutOfRangeIsRefusedAndTheEntryStays)
{
    fill(QStringLiteral("files.example.test"));
    // 70000 is above 65535, the highest port number. The call still returns ok, so the result does
    // not tell that the value was dropped; port() does.
    ASSERT_TRUE(item.setPort(70000).ok());
    EXPECT_EQ(item.port(), 2222u);
    EXPECT_EQ(keychain.internet.count(id(QStringLiteral("files.example.test"))), 1u);
}

TEST_F(InternetItemTest, TheS3EndpointIsFiledUnderARecognisableName)
{
    fill(TRInternetSecureSettingItem::amazonS3Host);
    EXPECT_EQ(keychain.internet.count(id(QStringLiteral("Tavrilen+AWS S3"))), 1u);

    // An entry filed under the endpoint's own host name is found and deleted as well.
    const QJsonObject saved = secureJson(item);
    keychain.internet.clear();
    keychain.internet[id(TRInternetSecureSettingItem::amazonS3Host)] = QStringLiteral("older");
    // A new item is needed, since the first one still holds pw and would answer with it.
    TRInternetSecureSettingItem restored(QStringLiteral("Credentials"), TRKeychain::protocolFTPS, &keychain);
    restored.fromJSONObject(saved);
    EXPECT_EQ(restored.password(), QStringLiteral("older"));
    ASSERT_TRUE(restored.removePassword().ok());
    EXPECT_TRUE(keychain.internet.empty());
}

TEST_F(InternetItemTest, AnotherServerNeverGetsTheS3EndpointsPassword)
{
    // This entry matches the restored item in port, folder, account and protocol; just the server
    // differs. A lookup that tried the endpoint's name for other hosts too would hand out this
    // password.
    keychain.internet[id(TRInternetSecureSettingItem::amazonS3Host)] = QStringLiteral("for amazon only");
    TRInternetSecureSettingItem restored(QStringLiteral("Credentials"), TRKeychain::protocolFTPS, &keychain);
    restored.fromJSONObject(QJsonObject{{QStringLiteral("Host"), QStringLiteral("files.example.test")},
                                        {QStringLiteral("Port"), 2222},
                                        {QStringLiteral("Directory"), QStringLiteral("/up")},
                                        {QStringLiteral("User Name"), QStringLiteral("ann")}});
    EXPECT_FALSE(restored.password());
    EXPECT_FALSE(restored.lastError());
}

TEST_F(InternetItemTest, ALockedKeyringKeepsTheAttributesWhereTheSecretIs)
{
    fill(QStringLiteral("files.example.test"));
    keychain.refuseWith = Status::KeyringLocked;
    EXPECT_EQ(item.setHost(QStringLiteral("other.example.test")).status, Status::KeyringLocked);
    // The host is part of the entry's id. Had it changed while the entry stayed, the password
    // would no longer be found.
    EXPECT_EQ(item.host(), QStringLiteral("files.example.test"));
    EXPECT_EQ(item.setPassword(QStringLiteral("new")).status, Status::KeyringLocked);
    EXPECT_EQ(item.password(), QStringLiteral("pw"));
    keychain.refuseWith = Status::Ok;
    EXPECT_EQ(keychain.internet.at(id(QStringLiteral("files.example.test"))), QStringLiteral("pw"));
}

TEST_F(InternetItemTest, ClearingDeletesTheEntryAndEmptiesTheAttributes)
{
    fill(QStringLiteral("files.example.test"));
    ASSERT_TRUE(item.clearCredentials().ok());
    EXPECT_TRUE(keychain.internet.empty());
    EXPECT_TRUE(item.isNull());
    EXPECT_FALSE(item.host());
    EXPECT_EQ(item.port(), 0u);
    EXPECT_FALSE(item.password());
}

} // namespace
