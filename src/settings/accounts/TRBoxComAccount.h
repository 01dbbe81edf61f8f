#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The Box account: user name, token expiry and folder id, with the access and refresh tokens
// in the keyring (service "Tavrilen+Box", accounts "<user>token" and "<user>refresh").
class TRBoxComAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    static inline const QString serviceName = QStringLiteral("Tavrilen+Box");

    TRBoxComAccount(const QString& key, TRKeychain* keychain);

    std::optional<QString> token() const { return m_accessToken->password(); }
    TRKeychain::Result setToken(const std::optional<QString>& token) { return m_accessToken->setPassword(token); }
    std::optional<QString> refreshToken() const { return m_refreshToken->password(); }
    TRKeychain::Result setRefreshToken(const std::optional<QString>& token)
    {
        return m_refreshToken->setPassword(token);
    }
    std::optional<QString> userName() const { return m_userName->value(); }
    // A new name moves both token entries; no name signs both tokens out.
    TRKeychain::Result setUserName(const std::optional<QString>& name);
    std::uint64_t expires() const { return m_expires->value(); }
    void setExpires(std::uint64_t expires) { m_expires->setValue(expires); }
    std::optional<QString> dir() const { return m_dir->value(); }
    void setDir(const std::optional<QString>& dir) { m_dir->setValue(dir); }

    std::shared_ptr<TRSecureSettingItem> accessTokenItem() const { return m_accessToken; }
    std::shared_ptr<TRSecureSettingItem> refreshTokenItem() const { return m_refreshToken; }

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;
    bool answersLegacyRestore() const override { return true; }
    // "BoxCom Credentials::user||expiry||folder-id"; an empty folder id is "0".
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

private:
    const std::shared_ptr<TRSecureSettingItem> m_accessToken;
    const std::shared_ptr<TRSecureSettingItem> m_refreshToken;
    const std::shared_ptr<TRStringSettingItem> m_userName;
    const std::shared_ptr<TRIntegerSettingItem> m_expires;
    const std::shared_ptr<TRStringSettingItem> m_dir;
};
