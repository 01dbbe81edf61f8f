#include "ZemlaTestKit.h"

#include "foundation/TRFolders.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/EventWaits.h"
#include "support/TestEnvironment.h"

namespace tavrilen::test {

ZemlaTestKit::ZemlaTestKit()
    : home(useFreshHome())
{
    log = std::make_unique<TRLogManager>(TRFolders::stateDir(), logClock);
    loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QStringLiteral("/usr/bin/tavrilen"));
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        TRFolders::settingsDir(), &notifications, log.get(), loginItem.get(), [] { return QString(); }, {}, {},
        &keychain, TRFolders::defaultsFile(), nullptr});
    defaults = std::make_unique<TRUserDefaults>(TRFolders::defaultsFile());
    const QString path = HttpsFake::writeEndpointsFile(home + QStringLiteral("/endpoints"), zemla.endpoints());
    endpoints.applyOverrideFile(path);
    endpoints.installTrust();
    uploads.network = &network;
    uploads.endpoints = &endpoints;
    uploads.settings = settings.get();
    uploads.log = log.get();
    uploads.scheduler = &clock;
    uploads.notifications = &notifications;
    transport = std::make_unique<TRZemlaHTTPTransport>(uploads);
    environment.transport = transport.get();
    environment.endpoints = &endpoints;
    environment.settings = settings.get();
    environment.log = log.get();
    environment.scheduler = &clock;
    environment.notifications = &notifications;
    environment.outlets = &outlets;
    environment.keychain = &keychain;
    environment.channels = &channels;
    environment.defaults = defaults.get();
    environment.analytics = &analytics;
    environment.osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    environment.locale = QStringLiteral("en-GB");
    environment.appVersion = QStringLiteral("1.0");
    queue = std::make_unique<TRZemlaServer>(environment);
}

ZemlaTestKit::~ZemlaTestKit()
{
    queue.reset();
}

std::shared_ptr<TRSlackAccount> ZemlaTestKit::addAccount(const FakeZemla::Team& team, bool favourite, bool withToken)
{
    auto account = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), &keychain, nullptr);
    account->setUsername(team.userName);
    account->setEmail(team.email);
    account->setUserSlackID(team.userId);
    account->setTeamID(team.id);
    account->setTeamName(team.name);
    account->setIsFave(favourite ? QStringLiteral("YES") : QStringLiteral("NO"));
    account->preapareCredentinals();
    if (withToken) {
        account->setAccessToken(FakeZemla::tokenFor(team.id));
        zemla.addToken(FakeZemla::tokenFor(team.id), team);
    }
    account->setIsNull(false);
    settings->accounts()->zemla()->addAccountToLast(account, QStringLiteral("slack"));
    return account;
}

bool ZemlaTestKit::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return waitUntil(condition, timeoutMs);
}

} // namespace tavrilen::test
