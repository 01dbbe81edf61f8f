#include "settings/accounts/TRSFTPAccount.h"

#include "settings/TRLegacyValues.h"
#include "settings/TRUploadServiceRegistry.h"

TRSFTPAccount::TRSFTPAccount(const QString& key, TRKeychain* keychain)
    : TRServerAccount(key, TRKeychain::protocolFTPS, keychain, true)
    , m_hasPrivateKey(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Has Private Key"), false))
{
    setItems({m_credentials, m_baseURL, m_hasPrivateKey});
}

void TRSFTPAccount::takeLegacyOption(const QString& field)
{
    if (TRLegacyValues::integer(field) == 211)
        m_hasPrivateKey->setValue(true);
}

void TRSFTPAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"sftp", [this] { return !isNull(); });
}
