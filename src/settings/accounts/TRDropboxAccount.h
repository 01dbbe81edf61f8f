#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The Dropbox account: display name, upload folder and link base, with the access token (and
// an OAuth 1 token secret, where one exists) in the keyring under the service
// "Tavrilen+Dropbox".
//
// The token is the keyring entry's secret, filed under a fixed account name. Older versions
// filed it as the entry's user name, which put it into settings.json in the clear; such a token
// is moved into the keyring when it is read (and, while the keyring refuses, at each save).
class TRDropboxAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    static inline const QString serviceName = QStringLiteral("Tavrilen+Dropbox");
    static inline const QString tokenAccountName = QStringLiteral("access token");
    static inline const QString tokenSecretAccountName = QStringLiteral("token secret");

    TRDropboxAccount(const QString& key, TRKeychain* keychain);

    std::optional<QString> token() const;
    TRKeychain::Result setToken(const std::optional<QString>& token);
    std::optional<QString> tokenSecret() const;
    TRKeychain::Result setTokenSecret(const std::optional<QString>& secret);
    std::optional<QString> displayName() const { return m_displayName->value(); }
    void setDisplayName(const std::optional<QString>& name) { m_displayName->setValue(name); }
    std::optional<QString> dir() const { return m_dir->value(); }
    void setDir(const std::optional<QString>& dir) { m_dir->setValue(dir); }
    std::optional<QString> baseURL() const { return m_baseURL->value(); }
    void setBaseURL(const std::optional<QString>& url) { m_baseURL->setValue(url); }

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    // True while a token read from an older file still waits to move into the keyring.
    bool hasTokenOutsideKeyring() const;
    // Moves such a token (and the token secret filed under it) into the keyring.
    TRKeychain::Result moveTokenIntoKeyring() const;

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;
    bool answersLegacyRestore() const override { return true; }
    // "Dropbox Credentials::token||folder||display-name"; an empty folder is "/".
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    void moveTokenOrReport();

    TRKeychain* const m_keychain;
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_displayName;
    const std::shared_ptr<TRStringSettingItem> m_dir;
    const std::shared_ptr<TRStringSettingItem> m_baseURL;
    const std::shared_ptr<TRSecureSettingItem> m_tokenSecret;
};
