#include "support/ProcessWideObjects.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "settings/TRSettingsManager.h"

namespace tavrilen::test {

ProcessWideObjects::ProcessWideObjects()
    : m_clock(std::make_unique<TRSystemScheduler>())
    , m_notifications(std::make_unique<TRNotificationCenter>())
    , m_log(std::make_unique<TRLogManager>(TRFolders::stateDir(), *m_clock))
{
    TRLogManager::setInstance(m_log.get());
    m_theme = std::make_unique<TRDarkTheme>(QDBusConnection::sessionBus());
    TRDarkTheme::setInstance(m_theme.get());
    m_settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        TRFolders::settingsDir(), m_notifications.get(), m_log.get(), nullptr, {}, {}, {}, nullptr, {}, nullptr});
    TRSettingsManager::setInstance(m_settings.get());
    TRSettingsManager& settings = *m_settings;
    m_files = std::make_unique<TRFileManager>(
        TRFileManager::Environment{[&settings] { return settings.advanced(); }, TRFolders::defaultSaveDir(),
                                   TRFolders::tmpDir(), TRFolders::movieDir(), m_log.get(), m_clock.get()});
    TRFileManager::setInstance(m_files.get());
    m_titles = std::make_unique<TRFilenameTemplate>([&settings] { return settings.advanced()->filenameTemplate(); },
                                                    *m_clock, *m_log);
    TRFilenameTemplate::setInstance(m_titles.get());
}

ProcessWideObjects::~ProcessWideObjects()
{
    TRFilenameTemplate::setInstance(nullptr);
    TRFileManager::setInstance(nullptr);
    TRSettingsManager::setInstance(nullptr);
    TRDarkTheme::setInstance(nullptr);
    TRLogManager::setInstance(nullptr);
}

} // namespace tavrilen::test
