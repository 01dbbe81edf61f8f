// A reply of the team-sharing service, read by every request that reads one: the channel
// listing, the Slack sign-in's first and last steps, the file information, the one-request
// upload and each step of the multipart upload, the same body answering every call. Whatever
// the service sends, each request ends (no listing asks again and again, no step waits
// forever), the sign-in opens only a web page, a finished upload's page link stays on the
// service's site, nothing but a web address or a link into Slack is opened afterwards, and no
// token reaches the log.
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/FakeKeychain.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"
#include "support/ManualScheduler.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRSlackChannelLister.h"
#include "teamsharing/TRUploadZemlaMultipart.h"
#include "teamsharing/TRZemlaAfterUpload.h"
#include "teamsharing/TRZemlaCall.h"
#include "teamsharing/TRZemlaFileInfo.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServer.h"
#include "teamsharing/TRZemlaUploader.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <deque>

using namespace tavrilen::fuzz;
using namespace std::chrono_literals;

namespace {

const QString trFirstToken = QStringLiteral("xoxp-first+tok/en=1");
const QString trSecondToken = QStringLiteral("xoxp-second+tok/en=2");

// Every call gets the input as its reply, one at a time, after the caller's own code has run
// (as the network would answer it).
class FuzzTransport : public TRZemlaTransport {
public:
    struct Pending {
        std::shared_ptr<bool> alive;
        Done done;
    };
    QByteArray reply;
    std::deque<Pending> pending;
    QStringList paths;

    class Call : public Running {
    public:
        explicit Call(std::shared_ptr<bool> alive)
            : m_alive(std::move(alive))
        {
        }
        ~Call() override { *m_alive = false; }

    private:
        std::shared_ptr<bool> m_alive;
    };

    std::unique_ptr<Running> post(const TRZemlaCall& call, Done done, Progress, Failed) override
    {
        paths << call.url.path();
        auto alive = std::make_shared<bool>(true);
        pending.push_back({alive, std::move(done)});
        return std::make_unique<Call>(alive);
    }
    // Answers the waiting calls; false once none waits.
    bool answerOne()
    {
        while (!pending.empty()) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            if (*next.alive && next.done) {
                next.done(reply);
                return true;
            }
        }
        return false;
    }
};

struct FuzzOutlets : TRZemlaOutlets {
    QList<QUrl> signInPages;
    QList<QUrl> opened;
    QList<TRZemlaUploadRecord> finished;

    void showSignInPage(const QUrl& page, const QUrl&, SignInDone done) override
    {
        signInPages << page;
        // The browser comes back with the state the page was given.
        done(SignInParams{{QStringLiteral("state"), QUrlQuery(page).queryItemValue(QStringLiteral("state"))},
                          {QStringLiteral("code"), QStringLiteral("cd-1")}});
    }
    void uploadFinished(const TRZemlaUploadRecord& record) override { finished << record; }
    void openURL(const QUrl& url) override { opened << url; }
    void showSuccessMessage(const QString&, const QUrl& link, const QUrl& button) override
    {
        opened << link;
        if (!button.isEmpty())
            opened << button;
    }
};

std::shared_ptr<TRSlackAccount> trAccount(tavrilen::test::FakeKeychain& keychain, const QString& team,
                                          const QString& token)
{
    auto account = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), &keychain, nullptr);
    account->setUsername(QStringLiteral("ada"));
    account->setEmail(QStringLiteral("ada@example.test"));
    account->setUserSlackID(QStringLiteral("U1"));
    account->setTeamID(team);
    account->setTeamName(QStringLiteral("Acme"));
    account->setIsFave(QStringLiteral("YES"));
    account->preapareCredentinals();
    account->setAccessToken(token);
    account->setIsNull(false);
    return account;
}

std::shared_ptr<TRZemlaUploadItem> trItem()
{
    auto item = std::make_shared<TRZemlaUploadItem>();
    item->data = QByteArrayLiteral("PNG-BYTES");
    item->filename = QStringLiteral("Shot.png");
    item->mime = QStringLiteral("image/png");
    item->title = QStringLiteral("Shot.png");
    item->extension = QStringLiteral("png");
    item->isImage = true;
    return item;
}

void trCheckPageLink(const QUrl& link, const QUrl& site)
{
    const QUrl parsed(link.toString(QUrl::FullyEncoded));
    FUZZ_CHECK(parsed.isValid() && parsed.scheme() == site.scheme() && parsed.host() == site.host()
               && parsed.port() == site.port() && parsed.userInfo().isEmpty());
    FUZZ_CHECK(parsed.path().startsWith(QStringLiteral("/file/")) && !parsed.hasQuery() && !parsed.hasFragment());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    world.beginInput();
    TRSettingsManager& settings = world.settings();
    auto zemla = settings.accounts()->zemla();
    zemla->setItems({});
    zemla->addAccountToLast(trAccount(world.keychain(), QStringLiteral("T1"), trFirstToken), QStringLiteral("slack"));
    zemla->addAccountToLast(trAccount(world.keychain(), QStringLiteral("T2"), trSecondToken), QStringLiteral("slack"));
    settings.setAfterUploadOpenBrowser(false);

    static const TREndpoints endpoints;
    tavrilen::test::ManualScheduler clock;
    TRNotificationCenter notifications;
    TRSlackChannelCache channels;
    FuzzTransport transport;
    transport.reply = bytesOf(data, size);
    FuzzOutlets outlets;
    TRZemlaEnvironment environment;
    environment.transport = &transport;
    environment.endpoints = &endpoints;
    environment.settings = &settings;
    environment.log = &world.log();
    environment.scheduler = &clock;
    environment.notifications = &notifications;
    environment.outlets = &outlets;
    environment.keychain = &world.keychain();
    environment.channels = &channels;
    {
        TRZemlaServer queue(environment);
        auto lister = std::make_shared<TRSlackChannelLister>(environment);
        lister->setSuccess([](const QList<TRSlackTeam>& teams, bool) {
            // A conversation belongs to its own team, or (no account matched) to none.
            for (const TRSlackTeam& team : teams)
                for (const TRSlackChannel& channel : team.channels)
                    FUZZ_CHECK(channel.teamID.isEmpty() || channel.teamID == team.ID);
        });
        queue.queueHandler(lister);
        queue.queueHandler(std::make_shared<TRSlackAuthHandler>(environment));
        auto info = std::make_shared<TRZemlaFileInfo>(environment);
        info->setFileId(QStringLiteral("F1"));
        queue.queueHandler(info);
        const auto sender = zemla->getAllAccounts().front();
        TRSlackChannel channel;
        channel.ID = QStringLiteral("C1");
        channel.name = QStringLiteral("general");
        TRZemlaUploader::uploadObject(queue, environment, trItem(), channel, sender);
        auto multipart = std::make_shared<TRUploadZemlaMultipart>(environment);
        multipart->setObject(trItem());
        multipart->setSender(sender);
        multipart->setSlackChannel(channel);
        multipart->setSuccess([](const QString&, const QString&, const QString&, const QString&) {});
        queue.queueHandler(multipart);

        // Each reply, timer and retry in turn, the clock moving past every retry's delay; every
        // request ends within a bounded number of calls.
        for (int round = 0; round < 400 && queue.count() > 0; ++round) {
            clock.advance(0ms);
            if (!transport.answerOne())
                clock.advance(150s);
        }
        FUZZ_CHECK(queue.count() == 0);
        // A listing is asked for once, and once more for each account a refused token marked:
        // the two accounts and the one the sign-in may have added.
        FUZZ_CHECK(transport.paths.filter(QStringLiteral("/slack/channels/get")).size() <= 4);
    }

    for (const QUrl& page : outlets.signInPages)
        FUZZ_CHECK(page.scheme() == QLatin1String("https"));
    const QUrl site = endpoints.url(TREndpoints::zemlaSite);
    for (const TRZemlaUploadRecord& record : outlets.finished)
        trCheckPageLink(record.pageLink, site);
    for (const QUrl& url : outlets.opened)
        FUZZ_CHECK(TRZemlaAfterUpload::mayOpen(url));
    const QByteArray logged
        = QJsonDocument(world.log().errorLog()).toJson() + QJsonDocument(world.log().activityLog()).toJson();
    for (const QString& token : {trFirstToken, trSecondToken})
        FUZZ_CHECK(!logged.contains(token.toUtf8()));
    return 0;
}
