#include "settings/accounts/TRYandexDiskAccount.h"

#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TRYandexDiskAccount::TRYandexDiskAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_credentials(std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"),
                                                          QStringLiteral("Tavrilen+Yandex.Disk"), keychain))
    , m_path(std::make_shared<TRStringSettingItem>(QStringLiteral("Directory")))
{
    setItems({m_credentials, m_path});
}

std::optional<QString> TRYandexDiskAccount::userName() const
{
    return m_credentials->isNull() ? std::nullopt : m_credentials->userName();
}

TRKeychain::Result TRYandexDiskAccount::setUserName(const std::optional<QString>& name)
{
    return TRAccountFields::setUser(*m_credentials, name);
}

std::optional<QString> TRYandexDiskAccount::accessToken() const
{
    return m_credentials->isNull() ? std::nullopt : m_credentials->password();
}

TRKeychain::Result TRYandexDiskAccount::setAccessToken(const std::optional<QString>& token)
{
    return TRAccountFields::setSecret(*m_credentials, token);
}

TRKeychain::Result TRYandexDiskAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    m_path->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

void TRYandexDiskAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"yandexdisk", [this] { return !isNull(); });
}
