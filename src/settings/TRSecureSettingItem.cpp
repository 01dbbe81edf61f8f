#include "settings/TRSecureSettingItem.h"

#include "settings/TRKeychainResults.h"

TRSecureSettingItem::TRSecureSettingItem(const QString& key, const QString& serviceName, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_serviceName(keychainServiceName(serviceName))
    , m_keychain(keychain)
    , m_userName(std::make_shared<TRStringSettingItem>(userNameKey))
{
    setItems({m_userName});
}

QString TRSecureSettingItem::keychainServiceName(const QString& serviceName)
{
    return serviceName == QLatin1String("slack") ? QStringLiteral("Zemla keychain : Slack") : serviceName;
}

std::optional<QString> TRSecureSettingItem::userName() const
{
    return m_userName->value();
}

TRKeychain::Result TRSecureSettingItem::setUserName(const std::optional<QString>& name)
{
    std::lock_guard lock(m_secretMutex);
    const std::optional<QString> current = m_userName->value();
    if (current == name)
        return TRKeychainResults::ok();
    const bool filed = !isNull() && !current.value_or(QString()).isEmpty();
    if (filed) {
        // Read what is filed under the old name first, or the move would lose it.
        ensureRestoredLocked();
        if (m_needsRestore)
            return *m_lastError;
    }
    const bool moving = m_password && !m_password->isEmpty() && !name.value_or(QString()).isEmpty();
    if (moving) {
        const auto stored = noteLocked(TRKeychainResults::orNoKeyring(
            m_keychain, [&](TRKeychain& k) { return k.storeGenericPassword(m_serviceName, *name, *m_password); }));
        if (!stored.ok())
            return stored;
    }
    // The new entry is in place: an old one that cannot be deleted stays behind (lastError()).
    if (filed)
        deleteLocked(*current);
    m_userName->setValue(name);
    if (!moving)
        m_needsRestore = true;
    setIsNull(name.value_or(QString()).isEmpty());
    return TRKeychainResults::ok();
}

std::optional<QString> TRSecureSettingItem::password() const
{
    std::lock_guard lock(m_secretMutex);
    ensureRestoredLocked();
    return m_password;
}

TRKeychain::Result TRSecureSettingItem::setPassword(const std::optional<QString>& password)
{
    std::lock_guard lock(m_secretMutex);
    if (!password) {
        const auto removed = deleteLocked(m_userName->string());
        return TRKeychainResults::isDone(removed) ? TRKeychainResults::ok() : removed;
    }
    if (!m_needsRestore && m_password == password)
        return TRKeychainResults::ok();
    if (password->isEmpty()) {
        const auto removed = deleteLocked(m_userName->string());
        if (!TRKeychainResults::isDone(removed))
            return removed;
        m_password = password;
        m_needsRestore = false;
        return TRKeychainResults::ok();
    }
    if (!m_userName->string().isEmpty()) {
        const auto stored = noteLocked(TRKeychainResults::orNoKeyring(m_keychain, [&](TRKeychain& k) {
            return k.storeGenericPassword(m_serviceName, m_userName->string(), *password);
        }));
        if (!stored.ok())
            return stored;
    }
    // Without a user name the password waits in memory; naming the user stores it.
    m_password = password;
    m_needsRestore = false;
    return TRKeychainResults::ok();
}

TRKeychain::Result TRSecureSettingItem::storePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return storeLocked();
}

TRKeychain::Result TRSecureSettingItem::storeLocked() const
{
    const QString name = m_userName->string();
    if (name.isEmpty() || !m_password || m_password->isEmpty())
        return TRKeychainResults::ok();
    return noteLocked(TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.storeGenericPassword(m_serviceName, name, *m_password); }));
}

TRKeychain::Result TRSecureSettingItem::restorePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return restoreLocked();
}

TRKeychain::Result TRSecureSettingItem::restoreLocked() const
{
    const QString name = m_userName->string();
    auto found = TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.findGenericPassword(m_serviceName, name); });
    if (found.status == TRKeychain::Status::NotFound) {
        // Older versions filed some secrets as internet passwords of the account's server.
        const TRKeychain::InternetKey legacy{
            m_restoredFrom.value(QStringLiteral("Host")).toString(),
            m_restoredFrom.value(userNameKey).toString(),
            m_restoredFrom.value(QStringLiteral("Directory")).toString(),
            m_restoredFrom.value(QStringLiteral("Port")).toInt(),
            TRKeychain::protocolHTTP,
        };
        if (!legacy.server.isEmpty() && !legacy.account.isEmpty())
            found = TRKeychainResults::orNoKeyring(m_keychain,
                                                   [&](TRKeychain& k) { return k.findInternetPassword(legacy); });
    }
    if (found.ok())
        m_password = found.password;
    if (TRKeychainResults::isDone(found))
        m_needsRestore = false;
    return noteLocked(found);
}

void TRSecureSettingItem::ensureRestoredLocked() const
{
    if (m_needsRestore)
        restoreLocked();
}

TRKeychain::Result TRSecureSettingItem::removePassword() const
{
    std::lock_guard lock(m_secretMutex);
    return deleteLocked(m_userName->string());
}

TRKeychain::Result TRSecureSettingItem::deleteLocked(const QString& userName) const
{
    if (userName.isEmpty())
        return TRKeychainResults::ok();
    return noteLocked(TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.deleteGenericPassword(m_serviceName, userName); }));
}

TRKeychain::Result TRSecureSettingItem::fileUnder(const QString& userName, const QString& password)
{
    std::lock_guard lock(m_secretMutex);
    const auto stored = noteLocked(TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.storeGenericPassword(m_serviceName, userName, password); }));
    if (!stored.ok())
        return stored;
    m_userName->setValue(userName);
    m_password = password;
    m_needsRestore = false;
    setIsNull(false);
    return stored;
}

TRKeychain::Result TRSecureSettingItem::clearCredentials()
{
    std::lock_guard lock(m_secretMutex);
    const auto removed = deleteLocked(m_userName->string());
    if (!TRKeychainResults::isDone(removed))
        return removed;
    m_password.reset();
    m_needsRestore = false;
    m_userName->setValue(std::nullopt);
    setIsNull(true);
    return TRKeychainResults::ok();
}

std::optional<TRKeychain::Result> TRSecureSettingItem::lastError() const
{
    std::lock_guard lock(m_secretMutex);
    return m_lastError;
}

TRKeychain::Result TRSecureSettingItem::noteLocked(const TRKeychain::Result& result) const
{
    if (TRKeychainResults::isDone(result))
        m_lastError.reset();
    else
        m_lastError = result;
    return result;
}

QJsonObject TRSecureSettingItem::exportObject() const
{
    return QJsonObject{
        {QStringLiteral("access_key_id"), m_userName->string()},
        {QStringLiteral("secret_access_key"), password().value_or(QString())},
    };
}

std::optional<QJsonValue> TRSecureSettingItem::toJSONObject() const
{
    auto object = TRComplexSettingItem::toJSONObject();
    if (object)
        storePassword(); // every save files the secret once more; a refusal is kept in lastError()
    return object;
}

void TRSecureSettingItem::fromJSONObject(const QJsonValue& value)
{
    std::lock_guard lock(m_secretMutex);
    m_restoredFrom = value.toObject();
    TRComplexSettingItem::fromJSONObject(value);
    // Read when first asked for, not while the settings load.
    m_needsRestore = true;
}
