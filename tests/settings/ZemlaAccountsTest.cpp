/*
 * Checks how a service item and its Slack accounts split what they persist: account details go to
 * JSON, access tokens go to a keychain. Each test signs accounts in or plants keychain entries,
 * passes them through the item, then compares the item's order, its JSON and the raw entries of
 * the fake keychain. An account needs its user and team before its token, because the two together
 * name the keychain entry. Setting a refusal status on the fake plays a locked keyring, under
 * which neither accounts nor tokens may get lost.
 */
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/FakeKeychain.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::FakeKeychain;
using Status = TRKeychain::Status;

// Serves twice: as the service half of the keychain lookup and as the key of the account array in
// the item's JSON.
const QString zemlaSlack = QStringLiteral("Zemla keychain : Slack");

// Builds one stored account as the item reads it from JSON. It carries neither a token nor isFave,
// so reading it succeeds only if the keychain holds an entry named user plus team, such as
// "annT1", or the test inserts a "token" field itself.
QJsonObject zemlaElement(const QString& user, const QString& team)
{
    return QJsonObject{
        {QStringLiteral("Username"), user},
        {QStringLiteral("Email"), user + QStringLiteral("@example.test")},
        {QStringLiteral("TeamID"), team},
        {QStringLiteral("TeamName"), QStringLiteral("Team ") + team},
        {QStringLiteral("TeamIcon"), QStringLiteral("https://example.test/") + team + QStringLiteral(".png")},
        {QStringLiteral("UserID"), QStringLiteral("U-") + user}};
}

class ZemlaAccountsTest : public ::testing::Test {
protected:
    // Declared before the item, which keeps a pointer to it: members are destroyed in reverse
    // order, so the keychain outlives the item.
    FakeKeychain keychain;
    TRZemlaServiceItem item{QStringLiteral("Zemla"), &keychain, nullptr};

    // User and team are set before the token because they form the name it is filed under. The
    // checks are EXPECT and not ASSERT, since a fatal assertion can't be used in a function that
    // returns a value.
    std::shared_ptr<TRZemlaAccount> signIn(const QString& user, const QString& team, const QString& token)
    {
        auto account = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), &keychain, nullptr);
        account->setUsername(user);
        account->setTeamID(team);
        account->setTeamName(QStringLiteral("Team ") + team);
        EXPECT_TRUE(account->setAccessToken(token).ok());
        EXPECT_TRUE(account->preapareCredentinals().ok());
        account->setIsNull(false);
        return account;
    }
    // Reads the fake's map directly instead of asking an account, so it shows what is really
    // stored. A missing entry gives nullopt, which stays distinct from an empty token.
    std::optional<QString> filed(const QString& account) const
    {
        const auto it = keychain.generic.find({zemlaSlack, account});
        return it == keychain.generic.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    // Names in the item's own order, which the tests compare. An account without a user name still
    // adds an empty string, so the list is as long as the item's.
    QStringList users() const
    {
        QStringList names;
        for (const auto& a : item.getAllAccounts())
            names << a->username().value_or(QString());
        return names;
    }
};

// The entry name is user and team joined without a separator: "ann" and "T1" give "annT1". The
// JSON stores that name under Credentials as the way back to the token, and never the token
// itself.
TEST_F(ZemlaAccountsTest, TheTokenIsFiledUnderUserAndTeam)
{
    auto account = signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("xoxp-1"));
    EXPECT_EQ(account->key(), zemlaSlack);
    EXPECT_EQ(filed(QStringLiteral("annT1")), QStringLiteral("xoxp-1"));
    const QJsonObject json = account->toJSONObject()->toObject();
    EXPECT_EQ(json.value(QStringLiteral("Credentials")),
              QJsonObject({{QStringLiteral("User Name"), QStringLiteral("annT1")}}));
    EXPECT_FALSE(QJsonDocument(json).toJson().contains("xoxp-1"));
    EXPECT_EQ(account->getFIXIT(), QStringLiteral("xoxp-1"));
}

// addAccount puts a new account in front, so adding ann and then bob reads bob, ann. Adding the
// same user and team again must not move ann back to the front.
TEST_F(ZemlaAccountsTest, SigningInAgainKeepsThePlaceAndTakesTheNewToken)
{
    item.addAccount(signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("old")),
                    QStringLiteral("slack"));
    item.addAccount(signIn(QStringLiteral("bob"), QStringLiteral("T2"), QStringLiteral("b")), QStringLiteral("slack"));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("bob"), QStringLiteral("ann")}));
    const auto held = item.getAllAccounts().at(1);

    item.addAccount(signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("new")),
                    QStringLiteral("slack"));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("bob"), QStringLiteral("ann")}));
    // Compares pointers: the object already held takes over the new token, so whoever keeps a
    // reference to it sees "new" without fetching the account again.
    EXPECT_EQ(item.getAllAccounts().at(1), held);
    EXPECT_EQ(held->accessToken(), QStringLiteral("new"));
    EXPECT_EQ(filed(QStringLiteral("annT1")), QStringLiteral("new"));
}

// A team is held once. With bob, ann in the item, cat of T1 pushes out ann, also of T1, and goes
// to the end instead of the front, which leaves bob, cat.
TEST_F(ZemlaAccountsTest, AnotherUserOfAHeldTeamReplacesItAtTheEnd)
{
    item.addAccount(signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("a")), QStringLiteral("slack"));
    item.addAccount(signIn(QStringLiteral("bob"), QStringLiteral("T2"), QStringLiteral("b")), QStringLiteral("slack"));
    item.addAccount(signIn(QStringLiteral("cat"), QStringLiteral("T1"), QStringLiteral("c")), QStringLiteral("slack"));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("bob"), QStringLiteral("cat")}));
    EXPECT_FALSE(filed(QStringLiteral("annT1"))) << "the replaced user's token leaves the keyring";
    EXPECT_EQ(filed(QStringLiteral("catT1")), QStringLiteral("c"));
    EXPECT_EQ(item.accountsCount(), 2);
}

TEST_F(ZemlaAccountsTest, AccountsRoundTripWithTheirTokensInTheKeyring)
{
    auto ann = signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("a"));
    ann->setEmail(QStringLiteral("ann@example.test"));
    ann->setTeamIconUrl(QStringLiteral("https://example.test/T1.png"));
    ann->setUserSlackID(QStringLiteral("U1"));
    ann->setRealName(QStringLiteral("Ann Lee"));
    ann->setUserSlackIDForSharingUrl(QStringLiteral("D1"));
    auto bob = signIn(QStringLiteral("bob"), QStringLiteral("T2"), QStringLiteral("b"));
    bob->setEmail(QStringLiteral("bob@example.test"));
    bob->setTeamIconUrl(QStringLiteral("https://example.test/T2.png"));
    bob->setUserSlackID(QStringLiteral("U2"));
    bob->setIsFave(QStringLiteral("NO"));
    item.addAccountToLast(ann, QStringLiteral("slack"));
    item.addAccountToLast(bob, QStringLiteral("slack"));
    const QJsonObject written = item.toJSONObject()->toObject();
    EXPECT_EQ(written.keys(), QStringList{zemlaSlack});
    // The quotes are part of the search: a bare letter a would match names such as "ann", while
    // the quoted form matches just a whole value equal to ann's token.
    EXPECT_FALSE(QJsonDocument(written).toJson().contains("\"a\""));

    // Shares the keychain with the first item, as the JSON has only the entry names and the tokens
    // must be found there.
    TRZemlaServiceItem restored(QStringLiteral("Zemla"), &keychain, nullptr);
    restored.fromJSONObject(written);
    const auto accounts = restored.getAccountsForService(QStringLiteral("slack"));
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->username(), QStringLiteral("ann"));
    EXPECT_EQ(accounts[0]->realName(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(accounts[0]->UserSlackIDForSharingUrl(), QStringLiteral("D1"));
    EXPECT_EQ(accounts[0]->accessToken(), QStringLiteral("a"));
    EXPECT_EQ(accounts[1]->accessToken(), QStringLiteral("b"));
    // One of them is the default.
    EXPECT_EQ(accounts[0]->isFave(), QStringLiteral("YES"));
    EXPECT_EQ(accounts[1]->isFave(), QStringLiteral("NO"));
    // Writing what was read gives the same JSON, so repeated loads and saves don't alter the
    // stored accounts.
    EXPECT_EQ(restored.toJSONObject()->toObject(), written);
    // The lookup accepts the short service name and the full keychain name alike.
    EXPECT_EQ(restored.getAccountsForService(zemlaSlack).size(), 2u);
    EXPECT_TRUE(restored.getAccountsForService(QStringLiteral("jira")).empty());
}

// Three ways to fail or pass: ann has a token but no icon, cat has every field but no token, bob
// has both. Only bob stays. The entry under "jira" isn't taken in either.
TEST_F(ZemlaAccountsTest, ReadingDropsAccountsThatLackAFieldOrAToken)
{
    keychain.generic[{zemlaSlack, QStringLiteral("annT1")}] = QStringLiteral("a");
    keychain.generic[{zemlaSlack, QStringLiteral("bobT2")}] = QStringLiteral("b");
    QJsonObject noIcon = zemlaElement(QStringLiteral("ann"), QStringLiteral("T1"));
    noIcon.remove(QStringLiteral("TeamIcon"));
    const QJsonObject noToken = zemlaElement(QStringLiteral("cat"), QStringLiteral("T3"));
    const QJsonObject complete = zemlaElement(QStringLiteral("bob"), QStringLiteral("T2"));
    item.fromJSONObject(
        QJsonObject{{zemlaSlack, QJsonArray{noIcon, noToken, complete}},
                    {QStringLiteral("jira"), QJsonArray{zemlaElement(QStringLiteral("dan"), QStringLiteral("T4"))}}});
    EXPECT_EQ(users(), QStringList{QStringLiteral("bob")});
    EXPECT_FALSE(filed(QStringLiteral("annT1"))) << "a dropped account is signed out";
    EXPECT_EQ(item.getAllAccounts().at(0)->isFave(), QStringLiteral("YES")) << "no isFave reads as the favourite";
}

// A refusal is not the same as a missing entry. The account is kept although its token can't be
// read now, and the token is found once the keyring answers again.
TEST_F(ZemlaAccountsTest, ALockedKeyringDropsNoAccount)
{
    keychain.generic[{zemlaSlack, QStringLiteral("bobT2")}] = QStringLiteral("b");
    keychain.refuseWith = Status::KeyringLocked;
    item.fromJSONObject(
        QJsonObject{{zemlaSlack, QJsonArray{zemlaElement(QStringLiteral("bob"), QStringLiteral("T2"))}}});
    ASSERT_EQ(users(), QStringList{QStringLiteral("bob")});
    keychain.refuseWith = Status::Ok;
    EXPECT_EQ(item.getAllAccounts().at(0)->accessToken(), QStringLiteral("b"));
}

// Here the token sits in the JSON element itself. Loading under a locked keyring must leave it
// there, because that is the sole copy.
TEST_F(ZemlaAccountsTest, TokensOfAnOlderFileMoveIntoTheKeyring)
{
    QJsonObject ann = zemlaElement(QStringLiteral("ann"), QStringLiteral("T1"));
    ann.insert(QStringLiteral("token"), QStringLiteral("xoxp-ann"));
    QJsonObject bob = zemlaElement(QStringLiteral("bob"), QStringLiteral("T2"));
    bob.insert(QStringLiteral("token"), QStringLiteral("xoxp-bob"));
    const QJsonObject old{{zemlaSlack, QJsonArray{ann, bob}}};

    keychain.refuseWith = Status::KeyringLocked;
    item.fromJSONObject(old);
    ASSERT_EQ(item.accountsCount(), 2);
    EXPECT_TRUE(QJsonDocument(item.toJSONObject()->toObject()).toJson().contains("xoxp-ann"))
        << "kept where it was while the keyring refuses";

    keychain.refuseWith = Status::Ok;
    // Nothing but this write happens after the keyring opens, so writing is what retries the move:
    // the tokens reach the keychain and the "token" fields leave the JSON.
    const QByteArray written = QJsonDocument(item.toJSONObject()->toObject()).toJson();
    EXPECT_FALSE(written.contains("token")) << written.toStdString();
    EXPECT_EQ(filed(QStringLiteral("annT1")), QStringLiteral("xoxp-ann"));
    EXPECT_EQ(filed(QStringLiteral("bobT2")), QStringLiteral("xoxp-bob"));
}

TEST_F(ZemlaAccountsTest, SigningOutDeletesTheTokenAndKeepsOnlyTheEmail)
{
    auto account = signIn(QStringLiteral("ann"), QStringLiteral("T1"), QStringLiteral("a"));
    account->setEmail(QStringLiteral("ann@example.test"));
    item.addAccount(account, QStringLiteral("slack"));
    ASSERT_TRUE(account->clearAccount().ok());
    EXPECT_FALSE(filed(QStringLiteral("annT1")));
    // Counts what the whole keychain holds, so an entry left under another name would show up too.
    EXPECT_EQ(keychain.entryCount(), 0u);
    EXPECT_TRUE(account->isNull());
    EXPECT_FALSE(account->accessToken());
    EXPECT_FALSE(account->username());
    EXPECT_FALSE(account->teamID());
    EXPECT_FALSE(account->isFave());
    EXPECT_EQ(account->getUserEmail(), QStringLiteral("ann@example.test"));
    // The item still holds the account object; being null is what keeps it out of the JSON.
    EXPECT_EQ(item.toJSONObject()->toObject(), QJsonObject()) << "a signed-out account is not written";

    // On a locked keyring the account stays signed in: its token would otherwise be orphaned.
    auto bob = signIn(QStringLiteral("bob"), QStringLiteral("T2"), QStringLiteral("b"));
    keychain.refuseWith = Status::KeyringLocked;
    EXPECT_EQ(bob->clearAccount().status, Status::KeyringLocked);
    EXPECT_FALSE(bob->isNull());
}

// Empty and null differ in the result: an item without accounts yields an empty object, a null
// item yields no value at all.
TEST_F(ZemlaAccountsTest, AnEmptyItemWritesAnEmptyObjectAndANullOneNothing)
{
    EXPECT_FALSE(item.isNull());
    EXPECT_FALSE(item.isHaveAccounts());
    EXPECT_EQ(item.toJSONObject(), QJsonValue(QJsonObject()));
    item.setIsNull(true);
    EXPECT_FALSE(item.toJSONObject());
}

} // namespace
