// The Slack sign-in through the team-sharing service against its fake: the three steps, the
// state the browser brings back checked, the device block, the token in the keyring, and the
// channel listing with its cache, its order and accounts whose token the service refuses.
#include "ZemlaTestKit.h"

#include "settings/TRAccountsSettingItem.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/StubBrowser.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/TRSlackChannelLister.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaFileInfo.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;
using namespace std::chrono_literals;

QJsonObject conversation(const QString& id, const QString& name, const QString& type, bool starred, bool muted,
                         bool multi = false, const QString& user = {})
{
    QJsonObject object{{"id", id},        {"name", name},        {"type", type},
                       {"is_starred", starred}, {"is_muted", muted}, {"is_mpim", multi}};
    if (!user.isEmpty())
        object.insert("user", QJsonObject{{"id", user}, {"name", name}});
    return object;
}

const FakeZemla::Team acme{"T1", "Acme", "ada", "U1", "ada@acme.example", "Ada L", {}};
const FakeZemla::Team beta{"T2", "Beta", "ada", "U7", "ada@beta.example", "Ada L", {}};

class SlackSignInTest : public ::testing::Test {
protected:
    SlackSignInTest()
    {
        // The user's browser: it opens the page, follows the service's redirect, and hands the
        // address of the program's scheme back, as the desktop would.
        kit.outlets.browser = [this](const QUrl& page, const QUrl& redirect, TRZemlaOutlets::SignInDone done) {
            opened << page;
            pending = std::move(done);
            expectedRedirect = redirect;
            browser.open(page);
        };
    }
    void TearDown() override { EXPECT_EQ(kit.zemla.problems(), QStringList()); }

    bool signIn()
    {
        auto handler = std::make_shared<TRSlackAuthHandler>(kit.environment);
        handler->setSuccess([this] { ++ended; });
        const int before = ended;
        kit.queue->queueHandler(handler);
        return kit.waitFor([&] { return ended > before; });
    }

    ZemlaTestKit kit;
    QList<QUrl> opened;
    QUrl expectedRedirect;
    TRZemlaOutlets::SignInDone pending;
    int ended = 0;
    StubBrowser browser{[this](const QUrl& address) {
        if (!pending)
            return;
        QMap<QString, QString> params;
        for (const auto& item : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
            params.insert(item.first, item.second);
        auto done = std::exchange(pending, {});
        done(address.scheme() == expectedRedirect.scheme() ? std::optional(params) : std::nullopt);
    }};
};

TEST_F(SlackSignInTest, TheThreeStepsStoreTheAccountWithItsTokenInTheKeyring)
{
    kit.zemla.setSignInTeam(acme);
    ASSERT_TRUE(signIn());
    EXPECT_EQ(kit.zemla.startRequests(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), "/slack/authorize");
    ASSERT_EQ(kit.zemla.finalSteps().size(), 1);
    const QJsonObject body = kit.zemla.finalSteps()[0];
    EXPECT_EQ(body.value("code").toString(), FakeZemla::code());
    EXPECT_EQ(body.value("state").toString(), FakeZemla::state());
    const QJsonObject device = body.value("device").toObject();
    EXPECT_EQ(device.value("os").toObject().value("type").toString(), "linux");
    EXPECT_EQ(device.value("os").toObject().value("version").toString(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(device.value("os").toObject().value("locale").toString(), "en-GB");
    EXPECT_EQ(device.value("app_version").toString(), "1.0");

    const auto accounts = kit.settings->accounts()->zemla()->getAccountsForService("slack");
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->teamID(), "T1");
    EXPECT_EQ(accounts[0]->isFave(), "YES");
    EXPECT_EQ(accounts[0]->realName(), "Ada L");
    const std::pair<QString, QString> entry{"Zemla keychain : Slack", "adaT1"};
    EXPECT_EQ(kit.keychain.generic[entry], FakeZemla::tokenFor("T1"));
    EXPECT_EQ(kit.queue->sender(), accounts[0]);
    // The token is in the keyring only.
    QFile settingsFile(kit.settings->settingsFilePath());
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray written = settingsFile.readAll();
    EXPECT_TRUE(written.contains("adaT1"));
    EXPECT_FALSE(written.contains("tok/en")) << "the token reached settings.json";
}

TEST_F(SlackSignInTest, ASecondTeamIsNotTheFavouriteAndASecondSignInOfTheSameUserOnlyRenewsTheToken)
{
    kit.zemla.setSignInTeam(acme);
    ASSERT_TRUE(signIn());
    kit.zemla.setSignInTeam(beta);
    ASSERT_TRUE(signIn());
    kit.zemla.setSignInTeam(acme);
    ASSERT_TRUE(signIn());
    const auto accounts = kit.settings->accounts()->zemla()->getAccountsForService("slack");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->teamID(), "T2") << "a new team goes to the front";
    EXPECT_EQ(accounts[0]->isFave(), "NO");
    EXPECT_EQ(accounts[1]->teamID(), "T1");
    EXPECT_EQ(accounts[1]->isFave(), "YES");
}

TEST_F(SlackSignInTest, ARedirectWithAnotherStateIsRefusedAndNothingIsStored)
{
    kit.zemla.setSignInTeam(acme);
    kit.zemla.setReturnedState("forged-state");
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(kit.zemla.finalSteps().isEmpty()) << "the code went to the service with a foreign state";
    EXPECT_FALSE(kit.settings->accounts()->zemla()->isHaveAccounts());
    EXPECT_TRUE(kit.keychain.generic.empty());
}

TEST_F(SlackSignInTest, ASignInTheServiceRefusesShowsItsErrorAndStoresNothing)
{
    kit.zemla.setSignInTeam(acme);
    kit.outlets.browser = [](const QUrl&, const QUrl&, TRZemlaOutlets::SignInDone done) {
        done(TRZemlaOutlets::SignInParams{{"code", "wrong"}, {"state", FakeZemla::state()}});
    };
    ASSERT_TRUE(signIn());
    EXPECT_FALSE(kit.settings->accounts()->zemla()->isHaveAccounts());
    ASSERT_EQ(kit.outlets.shown.size(), 1);
    EXPECT_EQ(kit.outlets.shown[0].text, "unknown code or state");
}

class ChannelListerTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(kit.zemla.problems(), QStringList()); }

    // Queues a lister; true once it delivered or ended.
    std::shared_ptr<TRSlackChannelLister> list()
    {
        auto lister = std::make_shared<TRSlackChannelLister>(kit.environment);
        lister->setSuccess([this](const QList<TRSlackTeam>& teams, bool fromCache) {
            delivered << teams;
            cached << fromCache;
        });
        kit.queue->queueHandler(lister);
        return lister;
    }
    bool settle()
    {
        // A lister decides once the clock turns; a lister queued by another one too.
        return kit.waitFor([&] {
            kit.clock.advance(0ms);
            return kit.queue->count() == 0;
        });
    }

    ZemlaTestKit kit;
    QList<QList<TRSlackTeam>> delivered;
    QList<bool> cached;
};

TEST_F(ChannelListerTest, TheFavouriteTeamComesFirstAndConversationsComeInTheirTenGroups)
{
    FakeZemla::Team first = acme;
    FakeZemla::Team second = beta;
    second.channels = QJsonArray{
        conversation("C1", "zeta", "channel", false, false),
        conversation("C2", "Alpha", "channel", false, false),
        conversation("M1", "muted-b", "channel", false, true),
        conversation("M2", "muted-a", "channel", false, true),
        conversation("S1", "star", "group", true, false),
        conversation("D1", "bob", "im", false, false, false, "U9"),
        conversation("D0", "ada", "im", false, false, false, "U7"),
        conversation("P1", "mpdm-x", "channel", false, false, true),
        conversation("SM", "starred-muted", "channel", true, true),
    };
    kit.addAccount(first, false);
    kit.addAccount(second, true);
    list();
    ASSERT_TRUE(settle());
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_FALSE(cached[0]);
    ASSERT_EQ(delivered[0].size(), 2);
    EXPECT_EQ(delivered[0][0].ID, "T2") << "the favourite's team is first";
    EXPECT_EQ(delivered[0][1].ID, "T1");
    QStringList names;
    for (const TRSlackChannel& channel : delivered[0][0].channels)
        names << channel.name;
    EXPECT_EQ(names, QStringList({"star", "starred-muted", "Alpha", "zeta", "muted-b", "muted-a", "ada (you)", "bob",
                                  "mpdm-x"}));
    // The user's own conversation is remembered as the account's sharing id.
    EXPECT_EQ(kit.settings->accounts()->zemla()->getAllAccounts()[1]->UserSlackIDForSharingUrl(), "D0");
    ASSERT_EQ(kit.zemla.listings().size(), 1);
    EXPECT_EQ(kit.zemla.listings()[0], QStringList({FakeZemla::tokenFor("T1"), FakeZemla::tokenFor("T2")}));
}

TEST_F(ChannelListerTest, AListingIsKeptForThreeHundredSecondsAndRenewedWhenTheAccountsChange)
{
    kit.addAccount(acme, true);
    list();
    ASSERT_TRUE(settle());
    kit.clock.advance(299s);
    list();
    ASSERT_TRUE(settle());
    ASSERT_EQ(cached, QList<bool>({false, true}));
    EXPECT_EQ(kit.zemla.listings().size(), 1) << "a fresh list was asked for again";

    kit.clock.advance(2s);
    list();
    ASSERT_TRUE(settle());
    EXPECT_EQ(kit.zemla.listings().size(), 2) << "an old list was not renewed";

    kit.addAccount(beta, false);
    list();
    ASSERT_TRUE(settle());
    EXPECT_EQ(kit.zemla.listings().size(), 3) << "a new account did not renew the list";
    EXPECT_EQ(cached.last(), false);
}

TEST_F(ChannelListerTest, ARefusedTokenMarksItsAccountForANewSignInTellsTheUserAndListsTheOthers)
{
    auto refused = kit.addAccount(acme, true);
    kit.addAccount(beta, false);
    kit.zemla.refuseToken(FakeZemla::tokenFor("T1"));
    list();
    ASSERT_TRUE(settle());
    ASSERT_EQ(kit.zemla.listings().size(), 2);
    EXPECT_EQ(kit.zemla.listings()[1], QStringList({FakeZemla::tokenFor("T2")}));
    ASSERT_EQ(delivered.size(), 1) << "only the second listing delivers";
    ASSERT_EQ(delivered[0].size(), 1);
    EXPECT_EQ(delivered[0][0].ID, "T2");
    EXPECT_TRUE(refused->needsSignIn());
    EXPECT_EQ(kit.settings->accounts()->zemla()->accountsCount(), 2) << "the account was deleted";
    ASSERT_EQ(kit.outlets.shown.size(), 1);
    EXPECT_TRUE(kit.outlets.shown[0].title.endsWith(" Acme")) << kit.outlets.shown[0].title.toStdString();
}

// A refused entry that names no usable account would come back with every new listing: the
// listing ends with the valid teams instead of asking again and again.
TEST(ChannelListerEntriesTest, ARefusedEntryOfNoUsableAccountCostsAtMostOneListingMore)
{
    const std::vector<std::pair<std::string, QJsonObject>> entries{
        {"no token", QJsonObject{{"is_valid", false}}},
        {"an empty token", QJsonObject{{"is_valid", false}, {"token", ""}}},
        {"a token of no account", QJsonObject{{"is_valid", false}, {"token", "tok/of-nobody"}}},
        {"a token that is no text", QJsonObject{{"is_valid", false}, {"token", 7}}},
    };
    for (const auto& [label, entry] : entries) {
        SCOPED_TRACE(label);
        ZemlaTestKit fresh;
        fresh.addAccount(acme, true);
        fresh.zemla.addListingElement(entry);
        QList<QList<TRSlackTeam>> got;
        auto lister = std::make_shared<TRSlackChannelLister>(fresh.environment);
        lister->setSuccess([&](const QList<TRSlackTeam>& teams, bool) { got << teams; });
        fresh.queue->queueHandler(lister);
        ASSERT_TRUE(fresh.waitFor([&] {
            fresh.clock.advance(0ms);
            return fresh.queue->count() == 0 || fresh.zemla.listings().size() > 2;
        })) << "the listing never ended";
        fresh.clock.advance(2s);
        QCoreApplication::processEvents();
        EXPECT_LE(fresh.zemla.listings().size(), 2) << "the listing was asked for again and again";
        EXPECT_EQ(fresh.queue->count(), 0);
        ASSERT_EQ(got.size(), 1) << "the valid team was not delivered";
        ASSERT_EQ(got[0].size(), 1);
        EXPECT_EQ(got[0][0].ID, "T1");
        EXPECT_FALSE(fresh.settings->accounts()->zemla()->getAllAccounts()[0]->needsSignIn());
        EXPECT_TRUE(fresh.log->errorLog().size() >= 1) << "the refused entry was not logged";
        EXPECT_FALSE(QJsonDocument(fresh.log->errorLog()).toJson().contains("tok/of-nobody"))
            << "a token reached the log";
        EXPECT_EQ(fresh.zemla.problems(), QStringList());
    }
}

// A failed reply may carry tokens: a listing names each account by its own, a sign-in's last
// step holds the new one. The error is logged with every one of them cut out.
TEST_F(ChannelListerTest, AFailedReplyIsLoggedWithoutTheTokensItCarries)
{
    const QString held = kit.addAccount(acme, true)->accessToken().value_or(QString());
    ASSERT_FALSE(held.isEmpty());
    const QString fresh = QStringLiteral("xoxp-fresh+token/9");
    const QList<QPair<const char*, QJsonObject>> replies{
        {"a listing", {{"elsult", true},
                       {"accounts", QJsonArray{QJsonObject{{"is_valid", false}, {"token", held}}}}}},
        {"a held token under another name", {{"error", "refused " + held}, {"detail", QJsonArray{held}}}},
        {"a sign-in's new token", {{"result", false}, {"token", fresh}, {"user", QJsonObject{{"access_token", fresh}}}}},
        {"an encoded token", {{"message", QString::fromLatin1(QUrl::toPercentEncoding(held))}}},
    };
    for (const auto& [label, reply] : replies) {
        SCOPED_TRACE(label);
        TRZemlaErrors::writeError(kit.environment, reply, false);
    }
    ASSERT_TRUE(kit.waitFor([&] { return kit.log->activityLog().size() >= replies.size(); }));
    const QByteArray logged = QJsonDocument(kit.log->activityLog()).toJson();
    EXPECT_FALSE(logged.contains(held.toUtf8())) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QUrl::toPercentEncoding(held))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(fresh.toUtf8())) << logged.toStdString();
    // What is not a secret stays, so that the log still says what went wrong.
    EXPECT_TRUE(logged.contains("refused")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("is_valid")) << logged.toStdString();
}

TEST_F(ChannelListerTest, TheTokensGoAsAJsonPartThatNamesAnEmptyFile)
{
    kit.addAccount(acme, true);
    list();
    ASSERT_TRUE(settle());
    QByteArray body;
    for (const auto& [path, sent] : kit.network.sent)
        if (path.endsWith("/slack/channels/get"))
            body = sent;
    ASSERT_FALSE(body.isEmpty()) << "no listing went out";
    EXPECT_TRUE(body.contains("Content-Disposition: form-data; name=\"tokens\"; filename=\"\"\r\n"
                              "Content-Type: application/json\r\n\r\n"))
        << body.toStdString();
}

TEST_F(ChannelListerTest, ASecondListerWaitsOnATimerAndAStoppedOneNeverRunsAgain)
{
    kit.addAccount(acme, true);
    auto first = list();
    auto second = list();
    auto third = list();
    kit.clock.advance(0ms);
    third->stop();
    ASSERT_TRUE(kit.waitFor([&] { return delivered.size() == 1; }));
    kit.clock.advance(1s);
    ASSERT_TRUE(kit.waitFor([&] { return kit.queue->count() == 0; }));
    kit.clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(cached, QList<bool>({false, true})) << "the stopped lister delivered, or the waiting one did not";
    EXPECT_EQ(kit.zemla.listings().size(), 1);
    EXPECT_EQ(kit.clock.pendingCount(), 0u);
}

TEST_F(ChannelListerTest, FileInformationNamesTheFirstNonEmptyDestinationAndNeedsAnAccount)
{
    std::optional<TRZemlaFile> got;
    const auto ask = [&] {
        auto info = std::make_shared<TRZemlaFileInfo>(kit.environment);
        info->setFileId("F42");
        info->setSuccess([&](const TRZemlaFile& file) { got = file; });
        kit.queue->queueHandler(info);
    };
    ask();
    EXPECT_EQ(kit.queue->count(), 0);
    EXPECT_EQ(kit.outlets.accountPanes, 1);
    EXPECT_TRUE(kit.zemla.fileInfos().isEmpty());

    kit.addAccount(acme, true);
    ask();
    ASSERT_TRUE(kit.waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->ID, "F42");
    EXPECT_EQ(got->destinationID, "G5");
    EXPECT_EQ(got->ownerName, "ada");
    EXPECT_EQ(got->teamID, "T1");
    ASSERT_EQ(kit.zemla.fileInfos().size(), 1);
    EXPECT_EQ(kit.zemla.fileInfos()[0].second, QStringList({FakeZemla::tokenFor("T1")}));
}

} // namespace
