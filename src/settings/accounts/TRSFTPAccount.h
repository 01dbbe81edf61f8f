#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/accounts/TRServerAccount.h"

// An SFTP server account; its password is filed with the protocol 'ftps'.
class TRSFTPAccount : public TRServerAccount {
public:
    TRSFTPAccount(const QString& key, TRKeychain* keychain);

    void registerService(TRUploadServiceRegistry& services) override;

    // Signs in with the private key file of the settings folder instead of the password.
    bool hasPrivateKey() const { return m_hasPrivateKey->value(); }
    void setHasPrivateKey(bool on) { m_hasPrivateKey->setValue(on); }

protected:
    // 211 means the account signs in with the key file.
    void takeLegacyOption(const QString& field) override;
    void clearOptions() override { m_hasPrivateKey->setValue(false); }

private:
    const std::shared_ptr<TRBooleanSettingItem> m_hasPrivateKey;
};
