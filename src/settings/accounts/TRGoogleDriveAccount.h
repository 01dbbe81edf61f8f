#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

#include <functional>

class TRGoogleDriveAuth;

// The Google Drive upload folder (id and path). The Google sign-in keeps its own tokens.
//
// Older files also held a "LimitedToken" in the clear; it is moved into the keyring (service
// "Tavrilen+GoogleDrive") when it is read and is never written to settings.json again (while
// the keyring refuses it, it stays where the file had it).
class TRGoogleDriveAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    static inline const QString serviceName = QStringLiteral("Tavrilen+GoogleDrive");
    static inline const QString limitedTokenAccountName = QStringLiteral("limited token");

    // `signIn` finds the Google sign-in holder, which says whether the service is ready; none
    // (or a lookup that answers none): never ready.
    TRGoogleDriveAccount(const QString& key, TRKeychain* keychain, std::function<TRGoogleDriveAuth*()> signIn = {});

    std::optional<QString> folderId() const { return m_folderId->value(); }
    void setFolderId(const std::optional<QString>& id);
    std::optional<QString> path() const { return m_path->value(); }
    void setPath(const std::optional<QString>& path);

    std::optional<QString> limitedToken() const;
    TRKeychain::Result setLimitedToken(const std::optional<QString>& token);

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    TRKeychain::Result moveLimitedToken() const;

    const std::function<TRGoogleDriveAuth*()> m_signIn;
    const std::shared_ptr<TRStringSettingItem> m_folderId;
    const std::shared_ptr<TRStringSettingItem> m_path;
    // Not a child: its user name would say nothing, and the token itself is in the keyring.
    const std::shared_ptr<TRSecureSettingItem> m_limitedToken;
    mutable std::mutex m_pendingMutex;
    mutable std::optional<QString> m_pendingLimitedToken;
};
