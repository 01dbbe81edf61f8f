#pragma once

#include "settings/accounts/TRSlackAccount.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrilen::test {

// A signed-in Slack account of user in team, its token "tok-<team>" in the keychain; the
// default one when fave says so (left unset without it).
inline std::shared_ptr<TRSlackAccount> makeSlackTestAccount(TRKeychain* keychain, const QString& team,
                                                            const QString& teamName, const QString& user,
                                                            std::optional<bool> fave = std::nullopt)
{
    auto account = std::make_shared<TRSlackAccount>(QStringLiteral("slack"), keychain, nullptr);
    account->setUsername(user);
    account->setEmail(user + "@example.test");
    account->setUserSlackID("U-" + user);
    account->setTeamID(team);
    account->setTeamName(teamName);
    if (fave)
        account->setIsFave(*fave ? QStringLiteral("YES") : QStringLiteral("NO"));
    account->preapareCredentinals();
    account->setAccessToken("tok-" + team);
    account->setIsNull(false);
    return account;
}

} // namespace tavrilen::test
