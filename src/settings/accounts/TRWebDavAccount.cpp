#include "settings/accounts/TRWebDavAccount.h"

TRWebDavAccount::TRWebDavAccount(const QString& key, TRKeychain* keychain)
    : TRServerAccount(key, TRKeychain::protocolHTTP, keychain, true)
{
}
