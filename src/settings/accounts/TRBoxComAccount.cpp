#include "settings/accounts/TRBoxComAccount.h"

#include "settings/TRLegacyValues.h"
#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TRBoxComAccount::TRBoxComAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_accessToken(std::make_shared<TRSecureSettingItem>(QStringLiteral("Access Token"), serviceName, keychain))
    , m_refreshToken(std::make_shared<TRSecureSettingItem>(QStringLiteral("Refresh Token"), serviceName, keychain))
    , m_userName(std::make_shared<TRStringSettingItem>(QStringLiteral("User Name")))
    , m_expires(std::make_shared<TRIntegerSettingItem>(QStringLiteral("Expires")))
    , m_dir(std::make_shared<TRStringSettingItem>(QStringLiteral("Directory")))
{
    setItems({m_accessToken, m_refreshToken, m_userName, m_expires, m_dir});
}

TRKeychain::Result TRBoxComAccount::setUserName(const std::optional<QString>& name)
{
    if (!name || name->isEmpty()) {
        const auto accessCleared = m_accessToken->clearCredentials();
        if (!accessCleared.ok())
            return accessCleared;
        const auto refreshCleared = m_refreshToken->clearCredentials();
        if (!refreshCleared.ok())
            return refreshCleared;
        m_userName->setValue(std::nullopt);
        return refreshCleared;
    }
    const std::optional<QString> oldAccessName = m_accessToken->userName();
    const bool accessWasNull = m_accessToken->isNull();
    const auto accessMoved = TRAccountFields::setUser(*m_accessToken, *name + QStringLiteral("token"));
    if (!accessMoved.ok())
        return accessMoved;
    const auto refreshMoved = TRAccountFields::setUser(*m_refreshToken, *name + QStringLiteral("refresh"));
    if (!refreshMoved.ok()) {
        // Both entries follow the same name, or neither does.
        m_accessToken->setUserName(oldAccessName);
        m_accessToken->setIsNull(accessWasNull);
        return refreshMoved;
    }
    m_userName->setValue(name);
    return refreshMoved;
}

TRKeychain::Result TRBoxComAccount::clearAccount()
{
    const auto cleared = setUserName(std::nullopt);
    if (!cleared.ok())
        return cleared;
    m_expires->setValue(0);
    m_expires->setIsNull(true);
    m_dir->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

std::optional<TRError> TRBoxComAccount::legacyRestoreFromString(const QString& line)
{
    const QStringList fields = TRLegacyValues::fields(line, QStringLiteral("||"));
    setUserName(fields.value(0));
    if (fields.size() > 1)
        setExpires(static_cast<std::uint64_t>(static_cast<qint64>(TRLegacyValues::integer(fields.at(1)))));
    m_dir->setValue(fields.value(2).isEmpty() ? QStringLiteral("0") : fields.value(2));
    setIsNull(false);
    return std::nullopt;
}

void TRBoxComAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"box", [this] { return !isNull(); });
}
