#pragma once

#include "platform/TRKeychain.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRStringSettingItem.h"

#include <functional>

// A server account's password kept in the user's keyring as an internet password, filed under
// the server, the user name, the folder, the port and the protocol; those four are written to
// settings.json ("Host", "Port", "Directory", "User Name"), the password never.
//
// The password is read from the keyring when first asked for. A change that the keyring
// refuses fails with its reason and changes nothing.
class TRInternetSecureSettingItem : public TRComplexSettingItem {
public:
    // The Amazon S3 endpoint's own host name, and the server name its passwords are filed under.
    static inline const QString amazonS3Host = QStringLiteral("s3.amazonaws.com");
    static inline const QString amazonS3ServerName = QStringLiteral("Tavrilen+AWS S3");

    // `protocol` is a four-character code ('ftp ', 'ftps', 'http'); `keychain` must outlive
    // the item.
    TRInternetSecureSettingItem(const QString& key, std::uint32_t protocol, TRKeychain* keychain);

    std::uint32_t protocol() const { return m_protocol; }

    // Each setter moves the keyring entry to the new attributes (the held password is stored
    // under them before the old entry is deleted). Host and user name also make the item used.
    std::optional<QString> host() const { return m_host->value(); }
    TRKeychain::Result setHost(const std::optional<QString>& host);
    std::uint64_t port() const { return m_port->value(); }
    // A port above 65535 is refused and the old one kept.
    TRKeychain::Result setPort(std::uint64_t port);
    std::optional<QString> dir() const { return m_dir->value(); }
    TRKeychain::Result setDir(const std::optional<QString>& dir);
    std::optional<QString> userName() const { return m_userName->value(); }
    TRKeychain::Result setUserName(const std::optional<QString>& name);

    // Takes attributes as a file stored them, moving no keyring entry (nothing is filed under
    // a record that is being filled); the password is read when first asked for.
    void restoreAttributes(const QString& host, std::uint64_t port, const QString& userName, const QString& dir);

    // Read from the keyring on first use; none when there is none or the keyring cannot be
    // read now (lastError() says why).
    std::optional<QString> password() const;
    // A non-empty password is stored and held; an empty or missing one deletes the entry.
    TRKeychain::Result setPassword(const std::optional<QString>& password);

    TRKeychain::Result storePassword() const;
    TRKeychain::Result restorePassword() const;
    TRKeychain::Result removePassword() const;

    // Signs out: deletes the entry, forgets the password, host, port, folder and user name, and
    // the item becomes null. When the keyring cannot delete, nothing changes.
    TRKeychain::Result clearCredentials();

    std::optional<TRKeychain::Result> lastError() const;

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    TRKeychain::InternetKey currentKey(bool endpointHost = false) const;
    bool isS3Endpoint() const;
    TRKeychain::Result changeAttribute(const std::function<void()>& apply, const std::function<void()>& revert,
                                       bool marksUsed);
    TRKeychain::Result restoreLocked() const;
    TRKeychain::Result storeLocked() const;
    TRKeychain::Result deleteLocked(const TRKeychain::InternetKey& key, bool s3Endpoint) const;
    void ensureRestoredLocked() const;
    TRKeychain::Result noteLocked(const TRKeychain::Result& result) const;

    const std::uint32_t m_protocol;
    TRKeychain* const m_keychain;
    const std::shared_ptr<TRStringSettingItem> m_host;
    const std::shared_ptr<TRIntegerSettingItem> m_port;
    const std::shared_ptr<TRStringSettingItem> m_dir;
    const std::shared_ptr<TRStringSettingItem> m_userName;

    mutable std::recursive_mutex m_secretMutex;
    mutable std::optional<QString> m_password;
    mutable bool m_needsRestore = false;
    mutable std::optional<TRKeychain::Result> m_lastError;
};
