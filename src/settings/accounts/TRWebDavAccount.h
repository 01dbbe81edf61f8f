#pragma once

#include "settings/accounts/TRServerAccount.h"

// A WebDAV server account; its password is filed with the protocol 'http'.
class TRWebDavAccount : public TRServerAccount {
public:
    TRWebDavAccount(const QString& key, TRKeychain* keychain);
    void registerService(TRUploadServiceRegistry& services) override;
};
