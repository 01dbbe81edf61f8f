#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The account with the maker's cloud: e-mail, user id, avatar, and the login name with its
// access token in the keyring (service "Tavrilen").
class TRTavrilenAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    TRTavrilenAccount(const QString& key, TRKeychain* keychain);

    std::optional<QString> email() const { return m_email->value(); }
    void setEmail(const std::optional<QString>& email) { m_email->setValue(email); }
    std::optional<QString> userId() const { return m_userId->value(); }
    void setUserId(const std::optional<QString>& id) { m_userId->setValue(id); }
    std::optional<QString> avatarURL() const { return m_avatarURL->value(); }
    void setAvatarURL(const std::optional<QString>& url) { m_avatarURL->setValue(url); }

    // None while no credentials are held.
    std::optional<QString> userName() const;
    TRKeychain::Result setUserName(const std::optional<QString>& name);
    std::optional<QString> token() const;
    TRKeychain::Result setToken(const std::optional<QString>& token);

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;

private:
    const std::shared_ptr<TRStringSettingItem> m_email;
    const std::shared_ptr<TRStringSettingItem> m_userId;
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_avatarURL;
};
