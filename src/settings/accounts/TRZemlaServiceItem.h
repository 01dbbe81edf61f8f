#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/accounts/TRZemlaAccount.h"

class TRTeamIconLoader;
class TRUploadServiceRegistry;

// The team-sharing accounts of every integration service, in order. Written as
// {"<service key>": [account, …]}; only Slack accounts are read back.
class TRZemlaServiceItem : public TRComplexSettingItem {
public:
    using Accounts = std::vector<std::shared_ptr<TRZemlaAccount>>;

    // In use from the start, so that it is written even without accounts. The keychain and the
    // icon loader (which may be null) are handed to the accounts read from the file.
    TRZemlaServiceItem(const QString& key, TRKeychain* keychain, TRTeamIconLoader* icons);

    // Adds the account at the front, unless the same user of the same team is there (which then
    // takes the new token) or another user of that team is (who is replaced, at the end).
    void addAccount(const std::shared_ptr<TRZemlaAccount>& account, const QString& service);
    // The same, adding at the end.
    void addAccountToLast(const std::shared_ptr<TRZemlaAccount>& account, const QString& service);

    // "slack" and its key name the same accounts.
    Accounts getAccountsForService(const QString& service) const;
    Accounts getAllAccounts() const;
    bool checkAccountExist(const std::shared_ptr<TRZemlaAccount>& account, const QString& service);
    bool checkTeamExist(const std::shared_ptr<TRZemlaAccount>& account, const QString& service);
    bool isHaveAccounts() const { return accountsCount() > 0; }
    int accountsCount() const;

    // The team-sharing service (23): ready while this item is in use.
    void registerService(TRUploadServiceRegistry& services);

    std::optional<QJsonValue> toJSONObject() const override;
    // Accounts missing one of their fields or their token are signed out and left out. An
    // account whose token cannot be looked up now (a locked keyring) is kept.
    void fromJSONObject(const QJsonValue& value) override;

private:
    void add(const std::shared_ptr<TRZemlaAccount>& account, const QString& service, bool atEnd);

    TRKeychain* const m_keychain;
    TRTeamIconLoader* const m_icons;
};
