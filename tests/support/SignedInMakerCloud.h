#pragma once

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"

#include <functional>
#include <memory>

namespace tavrilen::test {

class TavrilenProgram;

// The maker's cloud as an HTTPS fake in this process and the program's settings signed in to it,
// the token in the desktop's keyring: what the program reads at its start.
class SignedInMakerCloud {
public:
    explicit SignedInMakerCloud(const QString& token);
    // Signs the settings out again, so that the keyring of the next test starts empty.
    ~SignedInMakerCloud();

    // Reading the keyring needs secret-tool; tests skip without it.
    static bool keyringToolAvailable();
    // Unlocks the keyring and points the program at the fake; false when either fails.
    bool prepare(const QString& home, TavrilenProgram& program);
    // Writes settings signed in to the maker's account as the preferences write them; `adjust`
    // sets the rest before they are flushed. False when the token did not reach the keyring.
    bool signIn(const QString& home, const std::function<void(TRSettingsManager&)>& adjust = {});

    TRSettingsManager* settings() const { return m_settings.get(); }

    HttpsFake server;
    FakeMakerApi api;

private:
    QString m_token;
    TRSystemScheduler m_clock;
    TRNotificationCenter m_center;
    TRSecretServiceKeychain m_keychain;
    std::unique_ptr<TRLogManager> m_log;
    std::unique_ptr<TRSettingsManager> m_settings;
};

} // namespace tavrilen::test
