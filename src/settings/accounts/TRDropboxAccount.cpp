#include "settings/accounts/TRDropboxAccount.h"

#include "foundation/TRLogManager.h"
#include "settings/TRKeychainResults.h"
#include "settings/TRLegacyValues.h"
#include "settings/TRSettingsLog.h"
#include "settings/TRUploadServiceRegistry.h"

TRDropboxAccount::TRDropboxAccount(const QString& key, TRKeychain* keychain)
    : TRComplexSettingItem(key)
    , m_keychain(keychain)
    , m_credentials(std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"), serviceName, keychain))
    , m_displayName(std::make_shared<TRStringSettingItem>(QStringLiteral("Display Name")))
    , m_dir(std::make_shared<TRStringSettingItem>(QStringLiteral("Directory")))
    , m_baseURL(std::make_shared<TRStringSettingItem>(QStringLiteral("Base URL")))
    , m_tokenSecret(std::make_shared<TRSecureSettingItem>(QStringLiteral("Token Secret"), serviceName, keychain))
{
    setItems({m_credentials, m_displayName, m_dir, m_baseURL, m_tokenSecret});
}

bool TRDropboxAccount::hasTokenOutsideKeyring() const
{
    const QString name = m_credentials->userName().value_or(QString());
    return !name.isEmpty() && name != tokenAccountName;
}

std::optional<QString> TRDropboxAccount::token() const
{
    if (hasTokenOutsideKeyring())
        return m_credentials->userName();
    return m_credentials->isNull() ? std::nullopt : m_credentials->password();
}

TRKeychain::Result TRDropboxAccount::setToken(const std::optional<QString>& token)
{
    if (!token || token->isEmpty())
        return m_credentials->clearCredentials();
    const QString oldName = m_credentials->userName().value_or(QString());
    const auto filed = m_credentials->fileUnder(tokenAccountName, *token);
    if (filed.ok() && !oldName.isEmpty() && oldName != tokenAccountName)
        TRKeychainResults::orNoKeyring(m_keychain,
                                       [&](TRKeychain& k) { return k.deleteGenericPassword(serviceName, oldName); });
    return filed;
}

std::optional<QString> TRDropboxAccount::tokenSecret() const
{
    return m_tokenSecret->isNull() ? std::nullopt : m_tokenSecret->password();
}

TRKeychain::Result TRDropboxAccount::setTokenSecret(const std::optional<QString>& secret)
{
    if (!secret || secret->isEmpty())
        return m_tokenSecret->clearCredentials();
    return m_tokenSecret->fileUnder(tokenSecretAccountName, *secret);
}

TRKeychain::Result TRDropboxAccount::moveTokenIntoKeyring() const
{
    if (!hasTokenOutsideKeyring())
        return TRKeychainResults::ok();
    const QString oldToken = *m_credentials->userName();
    // Older versions filed the token secret under the token.
    const auto secret = TRKeychainResults::orNoKeyring(
        m_keychain, [&](TRKeychain& k) { return k.findGenericPassword(serviceName, oldToken); });
    if (!TRKeychainResults::isDone(secret))
        return secret;
    if (secret.ok() && !secret.password.isEmpty()) {
        const auto movedSecret = m_tokenSecret->fileUnder(tokenSecretAccountName, secret.password);
        if (!movedSecret.ok())
            return movedSecret;
    }
    const auto movedToken = m_credentials->fileUnder(tokenAccountName, oldToken);
    if (!movedToken.ok())
        return movedToken;
    TRKeychainResults::orNoKeyring(m_keychain,
                                   [&](TRKeychain& k) { return k.deleteGenericPassword(serviceName, oldToken); });
    return movedToken;
}

TRKeychain::Result TRDropboxAccount::clearAccount()
{
    const auto secretCleared = m_tokenSecret->clearCredentials();
    if (!secretCleared.ok())
        return secretCleared;
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    for (const auto& field : {m_displayName, m_dir, m_baseURL})
        field->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

std::optional<TRError> TRDropboxAccount::legacyRestoreFromString(const QString& line)
{
    const QStringList fields = TRLegacyValues::fields(line, QStringLiteral("||"));
    const QString token = fields.value(0);
    if (!token.isEmpty()) {
        m_credentials->setIsNull(false);
        m_credentials->setUserName(token); // the old form, moved into the keyring just below
    }
    m_dir->setValue(fields.value(1).isEmpty() ? QStringLiteral("/") : fields.value(1));
    m_displayName->setValue(fields.value(2));
    setIsNull(false);
    moveTokenOrReport();
    return std::nullopt;
}

std::optional<QJsonValue> TRDropboxAccount::toJSONObject() const
{
    if (!isNull() && hasTokenOutsideKeyring())
        moveTokenIntoKeyring(); // while the keyring refuses, the token stays where the file had it
    return TRComplexSettingItem::toJSONObject();
}

void TRDropboxAccount::fromJSONObject(const QJsonValue& value)
{
    TRComplexSettingItem::fromJSONObject(value);
    moveTokenOrReport();
}

void TRDropboxAccount::moveTokenOrReport()
{
    if (!hasTokenOutsideKeyring())
        return;
    const auto moved = moveTokenIntoKeyring();
    if (!moved.ok()) {
        const QString reason
            = QStringLiteral("The Dropbox access token of an older settings file could not be moved into "
                             "the keyring (%1); it stays where it was until the keyring takes it")
                  .arg(moved.message);
        TRSettingsLog::console(reason);
        TRLogManager::instance().addError(QStringLiteral("Dropbox token not moved"), reason, std::nullopt,
                                          TR_LOG_ORIGIN);
    }
}

void TRDropboxAccount::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"dropbox", [this] { return !isNull(); });
}
