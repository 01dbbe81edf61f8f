#include "support/ProcessWideObjects.h"

#include "foundation/TRFolders.h"

namespace tavrilen::test {

ProcessWideObjects::ProcessWideObjects()
    : m_log(TRFolders::stateDir(), m_clock)
    , m_theme(QDBusConnection::sessionBus())
    , m_settings(TRSettingsManager::Environment{
          TRFolders::settingsDir(), &m_notifications, &m_log, nullptr, {}, {}, {}, nullptr, {}, nullptr})
    , m_files(TRFileManager::Environment{[this] { return m_settings.advanced(); }, TRFolders::defaultSaveDir(),
                                         TRFolders::tmpDir(), TRFolders::movieDir(), &m_log, &m_clock,
                                         TRFolders::handedOutDir(), {}})
    , m_titles([this] { return m_settings.advanced()->filenameTemplate(); }, m_clock, m_log)
{
}

} // namespace tavrilen::test
