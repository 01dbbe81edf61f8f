#include "settings/accounts/TRServerAccount.h"

#include "settings/TRLegacyValues.h"
#include "settings/accounts/TRAccountFields.h"

TRServerAccount::TRServerAccount(const QString& key, std::uint32_t protocol, TRKeychain* keychain, bool guardedPassword)
    : TRComplexSettingItem(key)
    , m_credentials(std::make_shared<TRInternetSecureSettingItem>(QStringLiteral("Credentials"), protocol, keychain))
    , m_baseURL(std::make_shared<TRStringSettingItem>(QStringLiteral("Base URL")))
    , m_guardedPassword(guardedPassword)
{
    setItems({m_credentials, m_baseURL});
}

TRKeychain::Result TRServerAccount::setUserName(const std::optional<QString>& name)
{
    return TRAccountFields::setUser(*m_credentials, name);
}

TRKeychain::Result TRServerAccount::setHost(const std::optional<QString>& host)
{
    const bool wasNull = m_credentials->isNull();
    m_credentials->setIsNull(false);
    const auto result = m_credentials->setHost(host);
    if (!result.ok())
        m_credentials->setIsNull(wasNull);
    return result;
}

std::optional<QString> TRServerAccount::password() const
{
    if (m_guardedPassword && m_credentials->isNull())
        return std::nullopt;
    return m_credentials->password();
}

TRKeychain::Result TRServerAccount::setPassword(const std::optional<QString>& password)
{
    return TRAccountFields::setSecret(*m_credentials, password);
}

TRKeychain::Result TRServerAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    // The public address of the upload folder is no sign-in: it stays for the next one.
    clearOptions();
    setIsNull(true);
    return cleared;
}

std::optional<TRError> TRServerAccount::legacyRestoreFromString(const QString& line)
{
    const QStringList fields = TRLegacyValues::fields(line, QStringLiteral(" "));
    if (fields.value(0).isEmpty())
        return wrongHostError();
    m_credentials->restoreAttributes(
        fields.value(0), static_cast<std::uint64_t>(static_cast<qint64>(TRLegacyValues::integer(fields.value(1)))),
        fields.value(2), fields.value(3));
    if (fields.size() > 4)
        m_baseURL->setValue(fields.at(4));
    if (fields.size() > 5)
        takeLegacyOption(fields.at(5));
    setIsNull(false);
    return std::nullopt;
}
