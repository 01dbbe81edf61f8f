#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRInternetSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// What the FTP, SFTP and WebDAV accounts share: the server's credentials as an internet
// password of the keyring ("Credentials") and the public address of the upload folder
// ("Base URL").
class TRServerAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    std::optional<QString> userName() const { return m_credentials->userName(); }
    TRKeychain::Result setUserName(const std::optional<QString>& name);
    std::optional<QString> host() const { return m_credentials->host(); }
    TRKeychain::Result setHost(const std::optional<QString>& host);
    // Guarded accounts answer none while no credentials are held.
    std::optional<QString> password() const;
    TRKeychain::Result setPassword(const std::optional<QString>& password);
    // Port and folder leave the credentials' null flag alone.
    std::uint64_t port() const { return m_credentials->port(); }
    TRKeychain::Result setPort(std::uint64_t port) { return m_credentials->setPort(port); }
    std::optional<QString> dir() const { return m_credentials->dir(); }
    TRKeychain::Result setDir(const std::optional<QString>& dir) { return m_credentials->setDir(dir); }
    std::optional<QString> baseURL() const { return m_baseURL->value(); }
    void setBaseURL(const std::optional<QString>& url) { m_baseURL->setValue(url); }

    std::shared_ptr<TRInternetSecureSettingItem> credentials() const { return m_credentials; }

    TRKeychain::Result clearAccount() override;
    bool answersLegacyRestore() const override { return true; }
    // "<key>::host port user folder base-url [option]", fields split at single blanks.
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

protected:
    TRServerAccount(const QString& key, std::uint32_t protocol, TRKeychain* keychain, bool guardedPassword);

    // The optional sixth field of a legacy line, and the options that signing out resets.
    virtual void takeLegacyOption(const QString& field) { Q_UNUSED(field); }
    virtual void clearOptions() { }

    const std::shared_ptr<TRInternetSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_baseURL;

private:
    const bool m_guardedPassword;
};
