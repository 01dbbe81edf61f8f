/*
 * Builds a server account fixed to the keychain's HTTP protocol, leaving the rest to
 * TRServerAccount.
 */
#include "foundation/accounts/TRWebDavAccount.h"

TRWebDavAccount::TRWebDavAccount(const QString& key, TRKeychain* keychain)
    : TRServerAccount(key, TRKeychain::protocolHTTP, keychain, true)
{
}
