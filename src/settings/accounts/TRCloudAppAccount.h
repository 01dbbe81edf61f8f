#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The CloudApp account: e-mail and password, the password in the keyring (service
// "Tavrilen+CloudApp").
class TRCloudAppAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    TRCloudAppAccount(const QString& key, TRKeychain* keychain);

    std::optional<QString> userName() const { return m_credentials->userName(); }
    TRKeychain::Result setUserName(const std::optional<QString>& name);
    std::optional<QString> password() const { return m_credentials->password(); }
    TRKeychain::Result setPassword(const std::optional<QString>& password);

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;
    bool answersLegacyRestore() const override { return true; }
    // "CloudApp Credentials::e-mail".
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

private:
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
};
