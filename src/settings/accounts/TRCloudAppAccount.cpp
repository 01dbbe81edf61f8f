#include "settings/accounts/TRCloudAppAccount.h"

#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TRCloudAppAccount::TRCloudAppAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_credentials(std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"),
                                                          QStringLiteral("Tavrilen+CloudApp"), keychain))
{
    setItems({m_credentials});
}

TRKeychain::Result TRCloudAppAccount::setUserName(const std::optional<QString>& name)
{
    return TRAccountFields::setUser(*m_credentials, name);
}

TRKeychain::Result TRCloudAppAccount::setPassword(const std::optional<QString>& password)
{
    return TRAccountFields::setSecret(*m_credentials, password);
}

TRKeychain::Result TRCloudAppAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (cleared.ok())
        setIsNull(true);
    return cleared;
}

std::optional<TRError> TRCloudAppAccount::legacyRestoreFromString(const QString& line)
{
    const int at = line.indexOf(QStringLiteral("::"));
    setUserName(at < 0 ? QString() : line.mid(at + 2));
    setIsNull(false);
    return std::nullopt;
}

void TRCloudAppAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"cloudapp", [this] { return !isNull(); });
}
