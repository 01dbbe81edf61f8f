#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The iCloud Drive stand-in: the folder, relative to the synced folder the user chose, that
// uploads go to.
class TRiCloudDriveAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    // Without children until initilize().
    explicit TRiCloudDriveAccount(const QString& key);

    // Adds the "Path" child (an empty path) and puts the record in use.
    void initilize();

    // None before initilize(); the setter does nothing before it.
    std::optional<QString> path() const;
    void setPath(const std::optional<QString>& path);
    // The synced folder the user chose (an absolute folder of this computer), which the path is
    // relative to; empty when none is chosen.
    QString syncedFolder() const;
    void setSyncedFolder(const QString& folder);

    // The empty path; the record stays in use.
    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;

private:
    mutable std::mutex m_pathMutex;
    std::shared_ptr<TRStringSettingItem> m_path;
    std::shared_ptr<TRStringSettingItem> m_syncedFolder;
};
