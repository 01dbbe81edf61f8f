#pragma once

#include "foundation/TRDarkTheme.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "settings/TRSettingsManager.h"

namespace tavrilen::test {

// What the program's composition root registers for the code that still reaches it through
// instance() (logs, settings, file manager, title template, appearance), built over the fresh
// home for the code under test. The test mains make one after the application object.
class ProcessWideObjects {
public:
    ProcessWideObjects();

private:
    TRSystemScheduler m_clock;
    TRNotificationCenter m_notifications;
    TRLogManager m_log;
    TRProcessWideRegistration<TRLogManager> m_logRegistration{m_log};
    TRDarkTheme m_theme;
    TRProcessWideRegistration<TRDarkTheme> m_themeRegistration{m_theme};
    TRSettingsManager m_settings;
    TRProcessWideRegistration<TRSettingsManager> m_settingsRegistration{m_settings};
    TRFileManager m_files;
    TRProcessWideRegistration<TRFileManager> m_filesRegistration{m_files};
    TRFilenameTemplate m_titles;
    TRProcessWideRegistration<TRFilenameTemplate> m_titlesRegistration{m_titles};
};

} // namespace tavrilen::test
