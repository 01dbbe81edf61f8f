#pragma once

#include "platform/TRKeychain.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRStringSettingItem.h"

#include <QJsonObject>

// An account's secret kept in the user's keyring as a generic password, filed under a service
// name and the user name; only the user name ("User Name") is written to settings.json.
//
// The password is read from the keyring when it is first asked for, not when the tree is
// restored. A write that the keyring refuses (locked, no Secret Service) fails with its reason
// and changes nothing: the secret is never kept anywhere else.
class TRSecureSettingItem : public TRComplexSettingItem {
public:
    static inline const QString userNameKey = QStringLiteral("User Name");

    // `keychain` must outlive the item; without one every secret operation fails.
    TRSecureSettingItem(const QString& key, const QString& serviceName, TRKeychain* keychain);

    // The keyring service of a given name: "slack" is filed as "Zemla keychain : Slack".
    static QString keychainServiceName(const QString& serviceName);

    QString serviceName() const { return m_serviceName; }

    std::optional<QString> userName() const;
    // Moves the keyring entry to the new name: a held password is stored under the new name
    // before the old entry is deleted; without one, the password filed under the new name is
    // read when next asked for. The item is null exactly when the new name is empty.
    TRKeychain::Result setUserName(const std::optional<QString>& name);

    // The held password, read from the keyring on first use. None when there is none, or when
    // the keyring cannot be read now (lastError() says why; the next call tries again).
    std::optional<QString> password() const;
    // A non-empty password is stored (once a user name is set) and then held; an empty one
    // deletes the entry; none deletes the entry and keeps the held password.
    TRKeychain::Result setPassword(const std::optional<QString>& password);

    // The three keyring steps. Store and remove are no-ops without a user name or a password.
    TRKeychain::Result storePassword() const;
    TRKeychain::Result restorePassword() const;
    TRKeychain::Result removePassword() const;

    // Stores the password under the user name and takes both, without touching any other
    // entry: for owners that move an entry themselves.
    TRKeychain::Result fileUnder(const QString& userName, const QString& password);

    // Signs out: deletes the entry, forgets password and user name, and the item becomes null.
    // When the keyring cannot delete, nothing changes and the failure is answered.
    TRKeychain::Result clearCredentials();

    // The last keyring read or write that failed; none after a success.
    std::optional<TRKeychain::Result> lastError() const;

    // The credentials of an export file, {"access_key_id", "secret_access_key"}, built beside
    // the tree so that the secret never becomes a setting.
    QJsonObject exportObject() const;

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    TRKeychain::Result restoreLocked() const;
    TRKeychain::Result storeLocked() const;
    TRKeychain::Result deleteLocked(const QString& userName) const;
    void ensureRestoredLocked() const;
    TRKeychain::Result noteLocked(const TRKeychain::Result& result) const;

    const QString m_serviceName;
    TRKeychain* const m_keychain;
    const std::shared_ptr<TRStringSettingItem> m_userName;

    mutable std::recursive_mutex m_secretMutex;
    mutable std::optional<QString> m_password;
    // Set while the keyring may hold a password the item has not read yet.
    mutable bool m_needsRestore = false;
    mutable std::optional<TRKeychain::Result> m_lastError;
    // The object the item was last restored from, for the lookup of entries filed by older
    // versions as internet passwords.
    QJsonObject m_restoredFrom;
};
