#include "settings/accounts/TRGoogleDriveAccount.h"

#include "foundation/TRLogManager.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRKeychainResults.h"
#include "settings/TRSettingsLog.h"
#include "settings/TRUploadServiceRegistry.h"

#include <QJsonObject>

namespace {
const QString trLimitedTokenKey = QStringLiteral("LimitedToken");
} // namespace

TRGoogleDriveAccount::TRGoogleDriveAccount(const QString& key, TRKeychain* keychain,
                                           std::function<TRGoogleDriveAuth*()> signIn)
    : TRComplexSettingItem(key)
    , m_signIn(std::move(signIn))
    , m_folderId(std::make_shared<TRStringSettingItem>(QStringLiteral("FolderID")))
    , m_path(std::make_shared<TRStringSettingItem>(QStringLiteral("Path")))
    , m_limitedToken(std::make_shared<TRSecureSettingItem>(trLimitedTokenKey, serviceName, keychain))
{
    setItems({m_folderId, m_path});
}

void TRGoogleDriveAccount::setFolderId(const std::optional<QString>& id)
{
    m_folderId->setValue(id);
    setIsNull(false);
}

void TRGoogleDriveAccount::setPath(const std::optional<QString>& path)
{
    m_path->setValue(path);
    setIsNull(false);
}

std::optional<QString> TRGoogleDriveAccount::limitedToken() const
{
    {
        std::lock_guard lock(m_pendingMutex);
        if (m_pendingLimitedToken)
            return m_pendingLimitedToken;
    }
    return m_limitedToken->isNull() ? std::nullopt : m_limitedToken->password();
}

TRKeychain::Result TRGoogleDriveAccount::setLimitedToken(const std::optional<QString>& token)
{
    const auto result = !token || token->isEmpty() ? m_limitedToken->clearCredentials()
                                                   : m_limitedToken->fileUnder(limitedTokenAccountName, *token);
    if (result.ok()) {
        std::lock_guard lock(m_pendingMutex);
        m_pendingLimitedToken.reset();
    }
    return result;
}

TRKeychain::Result TRGoogleDriveAccount::moveLimitedToken() const
{
    std::lock_guard lock(m_pendingMutex);
    if (!m_pendingLimitedToken)
        return TRKeychainResults::ok();
    const auto moved = m_limitedToken->fileUnder(limitedTokenAccountName, *m_pendingLimitedToken);
    if (moved.ok())
        m_pendingLimitedToken.reset();
    return moved;
}

TRKeychain::Result TRGoogleDriveAccount::clearAccount()
{
    const auto cleared = m_limitedToken->clearCredentials();
    if (!cleared.ok())
        return cleared;
    {
        std::lock_guard lock(m_pendingMutex);
        m_pendingLimitedToken.reset();
    }
    m_folderId->setValue(std::nullopt);
    m_path->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

std::optional<QJsonValue> TRGoogleDriveAccount::toJSONObject() const
{
    auto json = TRComplexSettingItem::toJSONObject();
    if (!json || moveLimitedToken().ok())
        return json;
    // The keyring still refuses it: it stays where the file had it, never lost.
    std::lock_guard lock(m_pendingMutex);
    QJsonObject object = json->toObject();
    if (m_pendingLimitedToken)
        object.insert(trLimitedTokenKey, *m_pendingLimitedToken);
    return QJsonValue(object);
}

void TRGoogleDriveAccount::fromJSONObject(const QJsonValue& value)
{
    TRComplexSettingItem::fromJSONObject(value);
    const QJsonValue token = value.toObject().value(trLimitedTokenKey);
    if (!token.isString())
        return;
    {
        std::lock_guard lock(m_pendingMutex);
        m_pendingLimitedToken = token.toString();
    }
    const auto moved = moveLimitedToken();
    if (!moved.ok()) {
        const QString reason
            = QStringLiteral("The Google Drive limited token of an older settings file could not be moved "
                             "into the keyring (%1); it stays where it was until the keyring takes it")
                  .arg(moved.message);
        TRSettingsLog::console(reason);
        TRLogManager::instance().addError(QStringLiteral("Google Drive token not moved"), reason, std::nullopt,
                                          TR_LOG_ORIGIN);
    }
}

void TRGoogleDriveAccount::registerService(TRUploadServiceRegistry& services)
{
    // Ready while the Google sign-in holds a user, whatever the folder fields say.
    services.registerService(u"googledrive", [this] {
        auto* signIn = m_signIn ? m_signIn() : nullptr;
        return signIn && signIn->isSignedIn();
    });
}
