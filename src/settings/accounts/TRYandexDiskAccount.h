#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The Yandex Disk account: the login with its OAuth access token in the keyring (service
// "Tavrilen+Yandex.Disk") and the upload folder.
class TRYandexDiskAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    TRYandexDiskAccount(const QString& key, TRKeychain* keychain);

    // None while no credentials are held.
    std::optional<QString> userName() const;
    TRKeychain::Result setUserName(const std::optional<QString>& name);
    std::optional<QString> accessToken() const;
    TRKeychain::Result setAccessToken(const std::optional<QString>& token);
    std::optional<QString> path() const { return m_path->value(); }
    void setPath(const std::optional<QString>& path) { m_path->setValue(path); }

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;

private:
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_path;
};
