#include "settings/accounts/TRTavrilenAccount.h"

#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TRTavrilenAccount::TRTavrilenAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_email(std::make_shared<TRStringSettingItem>(QStringLiteral("Email")))
    , m_userId(std::make_shared<TRStringSettingItem>(QStringLiteral("Id")))
    , m_credentials(
          std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"), QStringLiteral("Tavrilen"), keychain))
    , m_avatarURL(std::make_shared<TRStringSettingItem>(QStringLiteral("Avatar URL")))
{
    setItems({m_email, m_userId, m_credentials, m_avatarURL});
}

std::optional<QString> TRTavrilenAccount::userName() const
{
    return m_credentials->isNull() ? std::nullopt : m_credentials->userName();
}

TRKeychain::Result TRTavrilenAccount::setUserName(const std::optional<QString>& name)
{
    return m_credentials->setUserName(name);
}

std::optional<QString> TRTavrilenAccount::token() const
{
    return m_credentials->isNull() ? std::nullopt : m_credentials->password();
}

TRKeychain::Result TRTavrilenAccount::setToken(const std::optional<QString>& token)
{
    return TRAccountFields::setSecret(*m_credentials, token);
}

TRKeychain::Result TRTavrilenAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    m_email->setValue(std::nullopt);
    m_userId->setValue(std::nullopt);
    m_avatarURL->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

void TRTavrilenAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"tavrilen", [this] { return !isNull(); });
}
