#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRStringSettingItem.h"

// The program's folders. Only "Save Directory" (where captures are saved and the save panels
// open) is a setting; the other folders are fixed paths of this desktop, computed when the item
// is made and never written to the file.
class TRLocationsSettingItem : public TRComplexSettingItem {
public:
    // `settingsDir` is the folder that holds settings.json.
    TRLocationsSettingItem(const QString& key, const QString& settingsDir);

    QString homeDir() const { return m_homeDir; }
    QString settingsDir() const { return m_settingsDir; }
    // Not created here; the settings manager's tmpDir() creates it.
    QString tmpDir() const { return m_tmpDir; }
    QString defaultSaveDir() const { return m_defaultSaveDir; }
    QString movieDir() const { return m_movieDir; }
    QString downloadsDir() const { return m_downloadsDir; }
    // The upload history's folder, created when missing; the path is answered either way.
    QString thumbImagesDir() const;

    std::shared_ptr<TRStringSettingItem> saveDir() const { return m_saveDir; }

private:
    const QString m_homeDir;
    const QString m_settingsDir;
    const QString m_tmpDir;
    const QString m_defaultSaveDir;
    const QString m_movieDir;
    const QString m_downloadsDir;
    const std::shared_ptr<TRStringSettingItem> m_saveDir;
};
