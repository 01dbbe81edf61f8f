#include "settings/accounts/TREvernoteAccount.h"

#include "settings/TRLegacyValues.h"
#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TREvernoteAccount::TREvernoteAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_credentials(std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"),
                                                          QStringLiteral("Tavrilen+Evernote"), keychain))
    , m_userId(std::make_shared<TRStringSettingItem>(QStringLiteral("User Id")))
    , m_shard(std::make_shared<TRStringSettingItem>(QStringLiteral("Shard")))
    , m_notebook(std::make_shared<TRStringSettingItem>(QStringLiteral("Notebook Id")))
    , m_notebookName(std::make_shared<TRStringSettingItem>(QStringLiteral("Notebook Name")))
{
    setItems({m_credentials, m_userId, m_shard, m_notebook, m_notebookName});
}

TRKeychain::Result TREvernoteAccount::setDisplayName(const std::optional<QString>& name)
{
    return TRAccountFields::setUser(*m_credentials, name);
}

TRKeychain::Result TREvernoteAccount::setToken(const std::optional<QString>& token)
{
    return TRAccountFields::setSecret(*m_credentials, token);
}

TRKeychain::Result TREvernoteAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    for (const auto& field : {m_userId, m_shard, m_notebook, m_notebookName})
        field->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

std::optional<TRError> TREvernoteAccount::legacyRestoreFromString(const QString& line)
{
    const QStringList fields = TRLegacyValues::fields(line, QStringLiteral("||"));
    m_userId->setValue(fields.value(0));
    setDisplayName(fields.value(1));
    m_shard->setValue(fields.value(2));
    if (!fields.value(3).isEmpty()) {
        m_notebook->setValue(fields.at(3));
        m_notebookName->setValue(fields.value(4));
    }
    setIsNull(false);
    return std::nullopt;
}

void TREvernoteAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"evernote", [this] { return !isNull(); });
}
