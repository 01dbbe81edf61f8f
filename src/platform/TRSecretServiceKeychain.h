#pragma once

#include "platform/TRKeychain.h"

// The keyring through libsecret. Reads and writes are quick D-Bus calls on an unlocked keyring;
// a locked keyring is reported as such, never unlocked by a prompt inside a call.
class TRSecretServiceKeychain final : public TRKeychain {
public:
    TRSecretServiceKeychain();
    ~TRSecretServiceKeychain() override;

    Result findGenericPassword(const QString& service, const QString& account) override;
    Result storeGenericPassword(const QString& service, const QString& account, const QString& password) override;
    Result deleteGenericPassword(const QString& service, const QString& account) override;
    Result findInternetPassword(const InternetKey& key) override;
    Result storeInternetPassword(const InternetKey& key, const QString& password) override;
    Result deleteInternetPassword(const InternetKey& key) override;
    void unlockAsync(std::function<void(bool unlocked)> done) override;

    // The names of the item schemas, as other tools see them (secret-tool, Seahorse).
    static inline const char* genericSchemaName = "org.tavrilen.Password";
    static inline const char* internetSchemaName = "org.tavrilen.InternetPassword";
};
