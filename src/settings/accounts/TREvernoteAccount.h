#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The Evernote account: the user name with the authentication token in the keyring (service
// "Tavrilen+Evernote"), user id, shard and the chosen notebook.
class TREvernoteAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    TREvernoteAccount(const QString& key, TRKeychain* keychain);

    std::optional<QString> displayName() const { return m_credentials->userName(); }
    TRKeychain::Result setDisplayName(const std::optional<QString>& name);
    std::optional<QString> token() const { return m_credentials->password(); }
    TRKeychain::Result setToken(const std::optional<QString>& token);
    std::optional<QString> userId() const { return m_userId->value(); }
    void setUserId(const std::optional<QString>& id) { m_userId->setValue(id); }
    std::optional<QString> shard() const { return m_shard->value(); }
    void setShard(const std::optional<QString>& shard) { m_shard->setValue(shard); }
    std::optional<QString> notebook() const { return m_notebook->value(); }
    void setNotebook(const std::optional<QString>& id) { m_notebook->setValue(id); }
    std::optional<QString> notebookName() const { return m_notebookName->value(); }
    void setNotebookName(const std::optional<QString>& name) { m_notebookName->setValue(name); }

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;
    bool answersLegacyRestore() const override { return true; }
    // "Evernote Credentials::user-id||name||shard||notebook-id||notebook-name".
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

private:
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_userId;
    const std::shared_ptr<TRStringSettingItem> m_shard;
    const std::shared_ptr<TRStringSettingItem> m_notebook;
    const std::shared_ptr<TRStringSettingItem> m_notebookName;
};
