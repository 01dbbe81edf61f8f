#include "support/SignedInMakerCloud.h"

#include "foundation/TRFolders.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "support/EventWaits.h"
#include "support/KeyringControl.h"
#include "support/TavrilenProgram.h"

#include <QStandardPaths>

namespace tavrilen::test {

SignedInMakerCloud::SignedInMakerCloud(const QString& token)
    : api(server, token)
    , m_token(token)
{
}

SignedInMakerCloud::~SignedInMakerCloud()
{
    if (m_settings)
        m_settings->accounts()->tavrilen()->clearAccount();
}

bool SignedInMakerCloud::keyringToolAvailable()
{
    return !QStandardPaths::findExecutable("secret-tool").isEmpty();
}

bool SignedInMakerCloud::prepare(const QString& home, TavrilenProgram& program)
{
    if (!unlockLoginKeyring() || !server.isRunning())
        return false;
    program.setExtraEnvironment(
        {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints())});
    return true;
}

bool SignedInMakerCloud::signIn(const QString& home, const std::function<void(TRSettingsManager&)>& adjust)
{
    m_log = std::make_unique<TRLogManager>(home + "/test-logs", m_clock);
    m_settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                                                    &m_center,
                                                                                    m_log.get(),
                                                                                    nullptr,
                                                                                    [] { return QString(); },
                                                                                    {},
                                                                                    {},
                                                                                    &m_keychain,
                                                                                    TRFolders::defaultsFile(),
                                                                                    nullptr});
    auto account = m_settings->accounts()->tavrilen();
    account->setUserName("user@example.com");
    account->setEmail("user@example.com");
    account->setToken(m_token);
    account->setIsNull(false);
    if (adjust)
        adjust(*m_settings);
    m_settings->flushSettings();
    const QString token = m_token;
    return waitUntil([token] { return secretTool({"search", "--all", "service", "Tavrilen"}).contains(token); }, 10000);
}

} // namespace tavrilen::test
