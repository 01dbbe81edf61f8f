/*
 * Describes a server login whose host, port, directory and user name are saved as JSON, while the
 * password is filed in the keyring under a key made from those attributes. Changing an attribute
 * therefore moves the keyring entry: the old one is read, the new one stored, and only then the
 * old one deleted. After a restore the password is looked up on first need, with m_needsRestore
 * marking that this is still to come. Methods ending in Locked expect the caller to hold
 * m_secretMutex, which guards the password, that flag and the last error.
 */
#include "settings/TRInternetSecureSettingItem.h"

#include "settings/TRKeychainResults.h"

TRInternetSecureSettingItem::TRInternetSecureSettingItem(const QString& key, std::uint32_t protocol,
                                                         TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_protocol(protocol)
    , m_keychain(keychain)
    , m_host(std::make_shared<TRStringSettingItem>(QStringLiteral("Host")))
    , m_port(std::make_shared<TRIntegerSettingItem>(QStringLiteral("Port"), 0, 65535))
    , m_dir(std::make_shared<TRStringSettingItem>(QStringLiteral("Directory")))
    , m_userName(std::make_shared<TRStringSettingItem>(QStringLiteral("User Name")))
{
    // The item is not marked as used here; setting a host or user name, or restoring attributes,
    // does that.
    setItems({m_host, m_port, m_dir, m_userName});
}

bool TRInternetSecureSettingItem::isS3Endpoint() const
{
    return m_host->string().compare(amazonS3Host, Qt::CaseInsensitive) == 0;
}

// With endpointHost set, the key uses the S3 host name itself, which is how restoring and deleting
// find entries filed under that name.
TRKeychain::InternetKey TRInternetSecureSettingItem::currentKey(bool endpointHost) const
{
    // The S3 endpoint is filed under a name a user recognises in the keyring manager.
    const QString server = endpointHost ? amazonS3Host : (isS3Endpoint() ? amazonS3ServerName : m_host->string());
    return TRKeychain::InternetKey{server, m_userName->string(), m_dir->string(), static_cast<int>(m_port->value()),
                                   m_protocol};
}

// Runs one attribute change together with its keyring move. The apply function sets the new value
// and revert puts the old one back if the keyring refuses the new entry. With a known password,
// host and user name, changing port 21 to 2121 stores the password under 2121 and then deletes the
// entry under 21.
TRKeychain::Result TRInternetSecureSettingItem::changeAttribute(const std::function<void()>& apply,
                                                                const std::function<void()>& revert, bool marksUsed)
{
    std::lock_guard lock(m_secretMutex);
    const bool filed = !isNull();
    if (filed) {
        // Read what is filed under the old attributes first, or the move would lose it.
        ensureRestoredLocked();
        // The flag is still set only if the lookup just failed, and that failure has filled
        // m_lastError, so reading it is valid. Nothing has been changed yet.
        if (m_needsRestore)
            return *m_lastError;
    }
    // The old key and the S3 answer must be taken before apply(), as both are computed from the
    // live attributes.
    const TRKeychain::InternetKey oldKey = currentKey();
    const bool oldWasS3 = isS3Endpoint();
    apply();
    const TRKeychain::InternetKey newKey = currentKey();
    const bool moved = newKey.server != oldKey.server || newKey.account != oldKey.account || newKey.path != oldKey.path
                       || newKey.port != oldKey.port;
    bool stored = false;
    // Storing comes before deleting, so a failure in between still leaves the password under the
    // old key.
    if (m_password && !m_host->string().isEmpty() && !m_userName->string().isEmpty()) {
        const auto result = storeLocked();
        if (!result.ok()) {
            revert();
            return result;
        }
        stored = true;
    }
    // The new entry is in place: an old one that cannot be deleted stays behind (lastError()).
    if (filed && moved)
        deleteLocked(oldKey, oldWasS3);
    // Nothing was filed under the new attributes, so the next read has to look there for an entry
    // that may already exist.
    if (!stored)
        m_needsRestore = true;
    if (marksUsed)
        setIsNull(false);
    return TRKeychainResults::ok();
}

TRKeychain::Result TRInternetSecureSettingItem::setHost(const std::optional<QString>& host)
{
    const auto old = m_host->value();
    if (old == host)
        return TRKeychainResults::ok();
    return changeAttribute([&] { m_host->setValue(host); }, [&] { m_host->setValue(old); }, true);
}

TRKeychain::Result TRInternetSecureSettingItem::setPort(std::uint64_t port)
{
    const std::uint64_t old = m_port->value();
    // A port never set also reads as 0, so the null flag is needed to tell it from a chosen 0.
    // Reverting restores the flag after the value, because setValue() clears it.
    const bool oldNull = m_port->isNull();
    if (!oldNull && old == port)
        return TRKeychainResults::ok();
    // Stopping here keeps an out-of-range port, such as 70000, from starting a keyring move.
    if (port > m_port->maxval()) {
        m_port->setValue(port); // refused, with its console line
        return TRKeychainResults::ok();
    }
    return changeAttribute([&] { m_port->setValue(port); },
                           [&] {
                               m_port->setValue(old);
                               m_port->setIsNull(oldNull);
                           },
                           false);
}

TRKeychain::Result TRInternetSecureSettingItem::setDir(const std::optional<QString>& dir)
{
    const auto old = m_dir->value();
    if (old == dir)
        return TRKeychainResults::ok();
    return changeAttribute([&] { m_dir->setValue(dir); }, [&] { m_dir->setValue(old); }, false);
}

TRKeychain::Result TRInternetSecureSettingItem::setUserName(const std::optional<QString>& name)
{
    const auto old = m_userName->value();
    if (old == name)
        return TRKeychainResults::ok();
    return changeAttribute([&] { m_userName->setValue(name); }, [&] { m_userName->setValue(old); }, true);
}

void TRInternetSecureSettingItem::restoreAttributes(const QString& host, std::uint64_t port, const QString& userName,
                                                    const QString& dir)
{
    std::lock_guard lock(m_secretMutex);
    m_host->setValue(host);
    m_port->setValue(port);
    m_userName->setValue(userName);
    m_dir->setValue(dir);
    // Only the attributes are known so far; the keyring is not asked until the password is needed.
    m_needsRestore = true;
    setIsNull(false);
}

std::optional<QString> TRInternetSecureSettingItem::password() const
{
    std::lock_guard lock(m_secretMutex);
    ensureRestoredLocked();
    return m_password;
}

TRKeychain::Result TRInternetSecureSettingItem::setPassword(const std::optional<QString>& password)
{
    std::lock_guard lock(m_secretMutex);
    // The shortcut holds only when no lookup is pending, since before that m_password may differ
    // from what is filed.
    if (password && !m_needsRestore && m_password == password)
        return TRKeychainResults::ok();
    if (password && !password->isEmpty()) {
        if (!m_host->string().isEmpty() && !m_userName->string().isEmpty()) {
            const auto previous = m_password;
            // Set before storing because storeLocked() files m_password; a refusal puts the
            // previous one back. Without a host or user name the password stays in memory, and
            // changeAttribute() files it once both are there.
            m_password = password;
            const auto stored = storeLocked();
            if (!stored.ok()) {
                m_password = previous;
                return stored;
            }
        }
        m_password = password;
        m_needsRestore = false;
        return TRKeychainResults::ok();
    }
    // An absent or empty password means removing the entry. The copy in memory changes only after
    // the keyring has done so.
    const auto removed = deleteLocked(currentKey(), isS3Endpoint());
    if (!TRKeychainResults::isDone(removed))
        return removed;
    m_password = password;
    m_needsRestore = false;
    return TRKeychainResults::ok();
}

TRKeychain::Result TRInternetSecureSettingItem::storePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return storeLocked();
}

TRKeychain::Result TRInternetSecureSettingItem::storeLocked() const
{
    // An incomplete login has nothing to file, which counts as success and leaves the last error
    // as it was.
    if (m_host->string().isEmpty() || m_userName->string().isEmpty() || !m_password)
        return TRKeychainResults::ok();
    const TRKeychain::InternetKey key = currentKey();
    return noteLocked(TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.storeInternetPassword(key, *m_password); }));
}

TRKeychain::Result TRInternetSecureSettingItem::restorePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return restoreLocked();
}

TRKeychain::Result TRInternetSecureSettingItem::restoreLocked() const
{
    auto found = TRKeychainResults::orNoKeyring(m_keychain,
                                                [&](TRKeychain& k) { return k.findInternetPassword(currentKey()); });
    // An S3 password filed under the endpoint's own host name is found as well. Other servers
    // never fall back to it: their password must not be sent anywhere else.
    if (found.status == TRKeychain::Status::NotFound && isS3Endpoint())
        found = TRKeychainResults::orNoKeyring(m_keychain,
                                               [&](TRKeychain& k) { return k.findInternetPassword(currentKey(true)); });
    // A lookup without a result leaves the password in memory alone, so one that was set before
    // the login was complete is not lost.
    if (found.ok())
        m_password = found.password;
    // After a failed lookup the flag stays set, and the next read tries again.
    if (TRKeychainResults::isDone(found))
        m_needsRestore = false;
    return noteLocked(found);
}

void TRInternetSecureSettingItem::ensureRestoredLocked() const
{
    if (m_needsRestore)
        restoreLocked();
}

TRKeychain::Result TRInternetSecureSettingItem::removePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return deleteLocked(currentKey(), isS3Endpoint());
}

// The caller passes the S3 answer along with the key, because during an attribute change the
// current host may no longer be the one the key was made from.
TRKeychain::Result TRInternetSecureSettingItem::deleteLocked(const TRKeychain::InternetKey& key, bool s3Endpoint) const
{
    if (key.server.isEmpty() || key.account.isEmpty())
        return TRKeychainResults::ok();
    auto removed
        = TRKeychainResults::orNoKeyring(m_keychain, [&](TRKeychain& k) { return k.deleteInternetPassword(key); });
    // The entry may have been filed under the endpoint's own host name, so that is tried before
    // giving up.
    if (removed.status == TRKeychain::Status::NotFound && s3Endpoint) {
        TRKeychain::InternetKey endpoint = key;
        endpoint.server = amazonS3Host;
        removed = TRKeychainResults::orNoKeyring(m_keychain,
                                                 [&](TRKeychain& k) { return k.deleteInternetPassword(endpoint); });
    }
    return noteLocked(removed);
}

TRKeychain::Result TRInternetSecureSettingItem::clearCredentials()
{
    std::lock_guard lock(m_secretMutex);
    // Deletion comes first, while the attributes still form the key; if it fails, the login stays
    // whole and can be cleared again.
    const auto removed = deleteLocked(currentKey(), isS3Endpoint());
    if (!TRKeychainResults::isDone(removed))
        return removed;
    m_password.reset();
    m_needsRestore = false;
    m_host->setValue(std::nullopt);
    m_port->setValue(0);
    // Must follow setValue(0), which marks the port as set.
    m_port->setIsNull(true);
    m_dir->setValue(std::nullopt);
    m_userName->setValue(std::nullopt);
    setIsNull(true);
    return TRKeychainResults::ok();
}

std::optional<TRKeychain::Result> TRInternetSecureSettingItem::lastError() const
{
    std::lock_guard lock(m_secretMutex);
    return m_lastError;
}

TRKeychain::Result TRInternetSecureSettingItem::noteLocked(const TRKeychain::Result& result) const
{
    // Keeps only the latest failure; the next keyring call that counts as done clears it.
    if (TRKeychainResults::isDone(result))
        m_lastError.reset();
    else
        m_lastError = result;
    return result;
}

std::optional<QJsonValue> TRInternetSecureSettingItem::toJSONObject() const
{
    auto object = TRComplexSettingItem::toJSONObject();
    if (object)
        storePassword(); // every save files the secret once more; a refusal is kept in lastError()
    return object;
}

void TRInternetSecureSettingItem::fromJSONObject(const QJsonValue& value)
{
    std::lock_guard lock(m_secretMutex);
    TRComplexSettingItem::fromJSONObject(value);
    // The attributes may now point to another entry, so the next password read asks the keyring
    // again.
    m_needsRestore = true;
}
