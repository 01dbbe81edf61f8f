#pragma once

#include "foundation/settings/TRComplexSettingItem.h"
#include "foundation/settings/TREnumSettingItem.h"

#include <QJsonObject>

// The accounts of the upload services and the default upload service.
//
// The account records with their keychain secrets are not built yet: until they are, every
// entry of the "Accounts" object that this item does not model is kept exactly as it was read
// and written back unchanged, so no account in an existing settings.json is lost.
class TRAccountsSettingItem : public TRComplexSettingItem {
public:
    explicit TRAccountsSettingItem(const QString& key);

    std::shared_ptr<TREnumSettingItem> defaultUploadService() const { return m_defaultUploadService; }
    std::shared_ptr<TREnumSettingItem> uploadService() const { return m_uploadService; }

    // Whether the account of a service number holds an account (a record is written only
    // while it does). WebDAV (3), which also needs its keychain password, and the team-sharing
    // accounts (23) answer no until their records exist.
    bool isAccountConfigured(int service) const;

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    const std::shared_ptr<TREnumSettingItem> m_defaultUploadService;
    const std::shared_ptr<TREnumSettingItem> m_uploadService;
    mutable std::mutex m_keptMutex;
    QJsonObject m_kept;
};
