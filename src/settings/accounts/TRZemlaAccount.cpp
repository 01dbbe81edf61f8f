#include "settings/accounts/TRZemlaAccount.h"

#include "foundation/TRLogManager.h"
#include "settings/TRKeychainResults.h"
#include "settings/TRSettingsLog.h"
#include "settings/accounts/TRAccountFields.h"
#include "settings/accounts/TRTeamIconLoader.h"

#include <QJsonObject>

TRZemlaAccount::TRZemlaAccount(const QString& key, TRKeychain* keychain, TRTeamIconLoader* icons)
    : TRComplexSettingItem(TRSecureSettingItem::keychainServiceName(key))
    , m_icons(icons)
    , m_credentials(
          std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"), QStringLiteral("slack"), keychain))
    , m_username(std::make_shared<TRStringSettingItem>(QStringLiteral("Username")))
    , m_email(std::make_shared<TRStringSettingItem>(QStringLiteral("Email")))
    , m_teamID(std::make_shared<TRStringSettingItem>(QStringLiteral("TeamID")))
    , m_teamName(std::make_shared<TRStringSettingItem>(QStringLiteral("TeamName")))
    , m_teamIcon(std::make_shared<TRStringSettingItem>(QStringLiteral("TeamIcon")))
    , m_userID(std::make_shared<TRStringSettingItem>(QStringLiteral("UserID")))
    , m_isFave(std::make_shared<TRStringSettingItem>(QStringLiteral("isFave"), QStringLiteral("YES")))
    , m_shareUserID(std::make_shared<TRStringSettingItem>(QStringLiteral("ShareUserID")))
    , m_realName(std::make_shared<TRStringSettingItem>(QStringLiteral("RealName")))
{
    setItems({m_credentials, m_username, m_email, m_teamID, m_teamName, m_teamIcon, m_userID, m_isFave, m_shareUserID,
              m_realName});
}

TRZemlaAccount::~TRZemlaAccount() = default;

std::optional<QString> TRZemlaAccount::accessToken() const
{
    {
        std::lock_guard lock(m_memoryMutex);
        if (m_pendingToken)
            return m_pendingToken;
    }
    return m_credentials->password();
}

TRKeychain::Result TRZemlaAccount::setAccessToken(const std::optional<QString>& token)
{
    const auto result = TRAccountFields::setSecret(*m_credentials, token);
    if (result.ok()) {
        std::lock_guard lock(m_memoryMutex);
        m_pendingToken.reset();
        m_needsSignIn = false;
    }
    return result;
}

bool TRZemlaAccount::needsSignIn() const
{
    std::lock_guard lock(m_memoryMutex);
    return m_needsSignIn;
}

void TRZemlaAccount::setNeedsSignIn(bool needs)
{
    std::lock_guard lock(m_memoryMutex);
    m_needsSignIn = needs;
}

TRKeychain::Result TRZemlaAccount::preapareCredentinals()
{
    return m_credentials->setUserName(m_username->string() + m_teamID->string());
}

void TRZemlaAccount::setTeamIconUrl(const std::optional<QString>& url)
{
    m_teamIcon->setValue(url);
    {
        std::lock_guard lock(m_memoryMutex);
        m_icon = QImage();
    }
    if (!m_icons || !url || url->isEmpty())
        return;
    std::weak_ptr<int> alive = m_alive;
    m_icons->load(QUrl(*url), [this, alive, url](const QImage& image) {
        if (alive.expired() || teamIconUrl() != url)
            return; // the account is gone, or shows another team now
        std::lock_guard lock(m_memoryMutex);
        m_icon = image;
    });
}

QImage TRZemlaAccount::teamIcon() const
{
    std::lock_guard lock(m_memoryMutex);
    return m_icon;
}

QString TRZemlaAccount::state() const
{
    std::lock_guard lock(m_memoryMutex);
    return m_state;
}

void TRZemlaAccount::setState(const QString& state)
{
    std::lock_guard lock(m_memoryMutex);
    m_state = state;
}

QString TRZemlaAccount::code() const
{
    std::lock_guard lock(m_memoryMutex);
    return m_code;
}

void TRZemlaAccount::setCode(const QString& code)
{
    std::lock_guard lock(m_memoryMutex);
    m_code = code;
}

bool TRZemlaAccount::isEqual(const TRZemlaAccount& other) const
{
    return teamID() == other.teamID() && username() == other.username();
}

void TRZemlaAccount::takeTokenFromOldFile(const QString& token)
{
    {
        std::lock_guard lock(m_memoryMutex);
        m_pendingToken = token;
    }
    m_credentials->setIsNull(false);
    const auto stored = storePendingToken();
    if (stored.ok())
        return;
    const QString reason
        = QStringLiteral("The team-sharing token of %1 in an older settings file could not be moved into "
                         "the keyring (%2); it stays where it was until the keyring takes it")
              .arg(m_credentials->userName().value_or(QString()), stored.message);
    TRSettingsLog::console(reason);
    TRLogManager::instance().addError(QStringLiteral("Team-sharing token not moved"), reason, std::nullopt,
                                      TR_LOG_ORIGIN);
}

TRKeychain::Result TRZemlaAccount::storePendingToken() const
{
    std::optional<QString> token;
    {
        std::lock_guard lock(m_memoryMutex);
        token = m_pendingToken;
    }
    if (!token)
        return TRKeychainResults::ok();
    const auto stored = m_credentials->setPassword(token);
    if (stored.ok()) {
        std::lock_guard lock(m_memoryMutex);
        m_pendingToken.reset();
    }
    return stored;
}

TRKeychain::Result TRZemlaAccount::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    for (const auto& field :
         {m_username, m_teamID, m_teamName, m_teamIcon, m_userID, m_isFave, m_shareUserID, m_realName})
        field->setValue(std::nullopt);
    {
        std::lock_guard lock(m_memoryMutex);
        m_icon = QImage();
        m_pendingToken.reset();
    }
    setIsNull(true);
    return cleared;
}

std::optional<QJsonValue> TRZemlaAccount::toJSONObject() const
{
    auto json = TRComplexSettingItem::toJSONObject();
    if (!json || storePendingToken().ok())
        return json;
    // The keyring still refuses the token: it stays where the file had it, never lost.
    QJsonObject object = json->toObject();
    std::lock_guard lock(m_memoryMutex);
    if (m_pendingToken)
        object.insert(QStringLiteral("token"), *m_pendingToken);
    return QJsonValue(object);
}
