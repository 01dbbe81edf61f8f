#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/accounts/TRServerAccount.h"

// An FTP server account; its password is filed with the protocol 'ftp '.
class TRFTPAccount : public TRServerAccount {
public:
    TRFTPAccount(const QString& key, TRKeychain* keychain);

    void registerService(TRUploadServiceRegistry& services) override;

    bool usePassiveMode() const { return m_usePassiveMode->value(); }
    void setUsePassiveMode(bool on) { m_usePassiveMode->setValue(on); }
    // Signs in anonymously.
    bool isAnonymous() const { return m_isAnonymous->value(); }
    void setIsAnonymous(bool on) { m_isAnonymous->setValue(on); }

protected:
    // 137 means an anonymous account.
    void takeLegacyOption(const QString& field) override;
    void clearOptions() override { m_isAnonymous->setValue(false); }

private:
    const std::shared_ptr<TRBooleanSettingItem> m_usePassiveMode;
    const std::shared_ptr<TRBooleanSettingItem> m_isAnonymous;
};
