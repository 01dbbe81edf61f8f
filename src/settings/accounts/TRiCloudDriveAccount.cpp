#include "settings/accounts/TRiCloudDriveAccount.h"

#include "settings/TRKeychainResults.h"
#include "settings/TRUploadServiceRegistry.h"

#include <QDir>
#include <QFileInfo>

TRiCloudDriveAccount::TRiCloudDriveAccount(const QString& key)
    : TRComplexSettingItem(key)
{
}

void TRiCloudDriveAccount::initilize()
{
    auto path = std::make_shared<TRStringSettingItem>(QStringLiteral("Path"), QString(QLatin1String("")));
    // Left out of the file until a folder is chosen.
    auto synced = std::make_shared<TRStringSettingItem>(QStringLiteral("Synced folder"));
    {
        std::lock_guard lock(m_pathMutex);
        m_path = path;
        m_syncedFolder = synced;
    }
    setItems({path, synced});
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

QString TRiCloudDriveAccount::syncedFolder() const
{
    std::lock_guard lock(m_pathMutex);
    return m_syncedFolder ? m_syncedFolder->value().value_or(QString()) : QString();
}

void TRiCloudDriveAccount::setSyncedFolder(const QString& folder)
{
    std::lock_guard lock(m_pathMutex);
    if (m_syncedFolder)
        m_syncedFolder->setValue(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
}

TRKeychain::Result TRiCloudDriveAccount::clearAccount()
{
    setPath(QString(QLatin1String("")));
    setSyncedFolder(QString());
    return TRKeychainResults::ok();
}

void TRiCloudDriveAccount::registerService(TRUploadServiceRegistry& services)
{
    // Available once a synced folder is chosen (or an older setting names the folder itself);
    // the folder is checked again when an item goes there.
    services.registerService(u"icloud", [this] {
        const QString synced = syncedFolder();
        if (!synced.isEmpty())
            return QFileInfo(synced).isDir();
        const QString path = this->path().value_or(QString());
        return path.size() > 1 && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
    });
}
