#include "settings/TRLocationsSettingItem.h"

#include "foundation/TRFolders.h"
#include "settings/TRSettingsLog.h"

#include <QFileInfo>

TRLocationsSettingItem::TRLocationsSettingItem(const QString& key, const QString& settingsDir)
    : TRComplexSettingItem(key)
    , m_homeDir(TRFolders::homeDir())
    , m_settingsDir(settingsDir)
    , m_tmpDir(TRFolders::tmpDir())
    , m_defaultSaveDir(TRFolders::defaultSaveDir())
    , m_movieDir(TRFolders::movieDir())
    , m_downloadsDir(TRFolders::downloadsDir())
    , m_saveDir(std::make_shared<TRStringSettingItem>(QStringLiteral("Save Directory"), m_defaultSaveDir))
{
    setItems({m_saveDir});
    setIsNull(false);
}

QString TRLocationsSettingItem::thumbImagesDir() const
{
    const QString path = TRFolders::thumbsDir();
    if (!QFileInfo::exists(path)) {
        if (TRFolders::ensureDir(path, 0700))
            TRSettingsLog::console(QStringLiteral("Creating folder"));
        else
            TRSettingsLog::console(QStringLiteral("Could not create the folder %1").arg(path));
    }
    return path;
}
