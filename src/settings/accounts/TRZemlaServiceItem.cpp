#include "settings/accounts/TRZemlaServiceItem.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsLog.h"
#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRSlackAccount.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <typeinfo>

namespace {
QString zemlaServiceKey(const QString& service)
{
    return TRSecureSettingItem::keychainServiceName(service);
}
} // namespace

TRZemlaServiceItem::TRZemlaServiceItem(const QString& key, TRKeychain* keychain, TRTeamIconLoader* icons)
    : TRComplexSettingItem(key)
    , m_keychain(keychain)
    , m_icons(icons)
{
    setIsNull(false);
}

TRZemlaServiceItem::Accounts TRZemlaServiceItem::getAllAccounts() const
{
    Accounts accounts;
    for (const auto& child : items())
        if (auto account = std::dynamic_pointer_cast<TRZemlaAccount>(child))
            accounts.push_back(account);
    return accounts;
}

TRZemlaServiceItem::Accounts TRZemlaServiceItem::getAccountsForService(const QString& service) const
{
    const QString key = zemlaServiceKey(service);
    Accounts accounts = getAllAccounts();
    accounts.erase(std::remove_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a->key() != key; }),
                   accounts.end());
    return accounts;
}

int TRZemlaServiceItem::accountsCount() const
{
    return static_cast<int>(getAllAccounts().size());
}

bool TRZemlaServiceItem::checkAccountExist(const std::shared_ptr<TRZemlaAccount>& account, const QString& service)
{
    const QString key = zemlaServiceKey(service);
    for (const auto& held : getAccountsForService(key)) {
        if (!held->isEqual(*account))
            continue;
        if (key == TRZemlaAccount::slackKey && held != account)
            held->setAccessToken(account->accessToken());
        return true;
    }
    return false;
}

bool TRZemlaServiceItem::checkTeamExist(const std::shared_ptr<TRZemlaAccount>& account, const QString& service)
{
    const QString key = zemlaServiceKey(service);
    for (const auto& held : getAccountsForService(key)) {
        if (held->teamID() != account->teamID())
            continue;
        Items children = items();
        children.erase(std::remove(children.begin(), children.end(), held), children.end());
        children.push_back(account);
        setItems(children);
        // The replaced user's token is no longer reachable through the settings: it leaves the
        // keyring with its account.
        held->clearAccount();
        return true;
    }
    return false;
}

void TRZemlaServiceItem::add(const std::shared_ptr<TRZemlaAccount>& account, const QString& service, bool atEnd)
{
    if (!account)
        return;
    if (!checkAccountExist(account, service) && !checkTeamExist(account, service)) {
        Items children = items();
        if (atEnd)
            children.push_back(account);
        else
            children.insert(children.begin(), account);
        setItems(children);
    }
    setIsNull(false);
}

void TRZemlaServiceItem::addAccount(const std::shared_ptr<TRZemlaAccount>& account, const QString& service)
{
    add(account, service, false);
}

void TRZemlaServiceItem::addAccountToLast(const std::shared_ptr<TRZemlaAccount>& account, const QString& service)
{
    add(account, service, true);
}

std::optional<QJsonValue> TRZemlaServiceItem::toJSONObject() const
{
    if (isNull()) {
        const QString message = QStringLiteral("Settings Error: someone trying to flush setting with isNull = True");
        TRSettingsLog::console(message);
        TRLogManager::instance().addActivity(message, TR_LOG_ORIGIN);
        return std::nullopt;
    }
    QJsonObject object;
    for (const auto& account : getAllAccounts()) {
        if (account->isNull())
            continue;
        const auto json = account->toJSONObject();
        if (!json) {
            const auto& item = *account;
            TRLogManager::instance().addActivity(
                QStringLiteral("Settings Error! Cannot serialize setting %1 for key %2 in setting %3")
                    .arg(QString::fromUtf8(typeid(item).name()), account->key(), key()),
                TR_LOG_ORIGIN);
            continue;
        }
        QJsonArray list = object.value(account->key()).toArray();
        list.append(*json);
        object.insert(account->key(), list);
    }
    return QJsonValue(object);
}

void TRZemlaServiceItem::fromJSONObject(const QJsonValue& value)
{
    setIsNull(false);
    const QJsonArray elements = value.toObject().value(TRZemlaAccount::slackKey).toArray();
    for (const QJsonValue& element : elements) {
        const QJsonObject fields = element.toObject();
        auto account = std::make_shared<TRSlackAccount>(TRZemlaAccount::slackKey, m_keychain, m_icons);
        account->setIsNull(false);
        auto text = [&](const char* name) -> std::optional<QString> {
            const QJsonValue v = fields.value(QLatin1String(name));
            return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        auto take = [&](const char* name, auto setter) {
            if (const auto v = text(name))
                ((*account).*setter)(*v);
        };
        take("Username", &TRZemlaAccount::setUsername);
        take("RealName", &TRZemlaAccount::setRealName);
        take("Email", &TRZemlaAccount::setEmail);
        take("TeamID", &TRZemlaAccount::setTeamID);
        take("TeamName", &TRZemlaAccount::setTeamName);
        take("TeamIcon", &TRZemlaAccount::setTeamIconUrl);
        take("UserID", &TRZemlaAccount::setUserSlackID);
        take("ShareUserID", &TRZemlaAccount::setUserSlackIDForSharingUrl);
        take("isFave", &TRZemlaAccount::setIsFave);

        account->preapareCredentinals();
        const auto oldToken = text("token");
        if (oldToken)
            account->takeTokenFromOldFile(*oldToken);

        bool complete = true;
        for (const char* required : {"Username", "Email", "TeamID", "TeamName", "TeamIcon", "UserID"})
            complete = complete && text(required).has_value();
        if (complete && !oldToken) {
            const bool hasToken = !account->accessToken().value_or(QString()).isEmpty();
            // A keyring that cannot answer now says nothing about the token: keep the account.
            const bool unknown = account->credentials()->lastError().has_value();
            complete = hasToken || unknown;
        }
        if (complete)
            addAccountToLast(account, TRZemlaAccount::slackKey);
        else
            account->clearAccount();
    }
}

void TRZemlaServiceItem::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"zemla", [this] { return !isNull(); });
}
