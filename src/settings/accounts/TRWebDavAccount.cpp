#include "settings/accounts/TRWebDavAccount.h"

#include "settings/TRUploadServiceRegistry.h"

TRWebDavAccount::TRWebDavAccount(const QString& key, TRKeychain* keychain)
    : TRServerAccount(key, TRKeychain::protocolHTTP, keychain, true)
{
}

void TRWebDavAccount::registerService(TRUploadServiceRegistry& services)
{
    // A WebDAV server is usable only with all three; the record alone says too little.
    services.registerService(u"webdav", [this] {
        return !userName().value_or(QString()).isEmpty() && !host().value_or(QString()).isEmpty()
               && !password().value_or(QString()).isEmpty();
    });
}
