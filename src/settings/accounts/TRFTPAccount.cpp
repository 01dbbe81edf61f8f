#include "settings/accounts/TRFTPAccount.h"

#include "settings/TRLegacyValues.h"
#include "settings/TRUploadServiceRegistry.h"

TRFTPAccount::TRFTPAccount(const QString& key, TRKeychain* keychain)
    : TRServerAccount(key, TRKeychain::protocolFTP, keychain, false)
    , m_usePassiveMode(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Use Passive Mode"), true))
    , m_isAnonymous(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Is Anonymous"), false))
{
    setItems({m_credentials, m_baseURL, m_usePassiveMode, m_isAnonymous});
}

void TRFTPAccount::takeLegacyOption(const QString& field)
{
    if (TRLegacyValues::integer(field) == 137)
        m_isAnonymous->setValue(true);
}

void TRFTPAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"ftp", [this] { return !isNull(); });
}
