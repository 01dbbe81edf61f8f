#include "settings/accounts/TRiCloudDriveAccount.h"

#include "settings/TRKeychainResults.h"
#include "settings/TRUploadServiceRegistry.h"

TRiCloudDriveAccount::TRiCloudDriveAccount(const QString& key)
    : TRComplexSettingItem(key)
{
}

void TRiCloudDriveAccount::initilize()
{
    auto path = std::make_shared<TRStringSettingItem>(QStringLiteral("Path"), QString(QLatin1String("")));
    {
        std::lock_guard lock(m_pathMutex);
        m_path = path;
    }
    setItems({path});
    setIsNull(false);
}

std::optional<QString> TRiCloudDriveAccount::path() const
{
    std::lock_guard lock(m_pathMutex);
    return m_path ? m_path->value() : std::nullopt;
}

void TRiCloudDriveAccount::setPath(const std::optional<QString>& path)
{
    std::lock_guard lock(m_pathMutex);
    if (m_path)
        m_path->setValue(path);
}

TRKeychain::Result TRiCloudDriveAccount::clearAccount()
{
    setPath(QString(QLatin1String("")));
    return TRKeychainResults::ok();
}

void TRiCloudDriveAccount::registerService(TRUploadServiceRegistry& services)
{
    // The synced folder is checked when an upload goes there.
    services.registerService(13, QStringLiteral("Tavrilen"), [] { return true; });
}
