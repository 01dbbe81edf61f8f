#pragma once

#include <memory>

class TRDarkTheme;
class TRFileManager;
class TRFilenameTemplate;
class TRLogManager;
class TRNotificationCenter;
class TRSettingsManager;
class TRSystemScheduler;

namespace tavrilen::test {

// What the program's composition root registers for the code that still reaches it through
// instance() (logs, settings, file manager, title template, appearance), built over the fresh
// home for the code under test. The test mains make one after the application object.
class ProcessWideObjects {
public:
    ProcessWideObjects();
    ~ProcessWideObjects();

private:
    std::unique_ptr<TRSystemScheduler> m_clock;
    std::unique_ptr<TRNotificationCenter> m_notifications;
    std::unique_ptr<TRLogManager> m_log;
    std::unique_ptr<TRDarkTheme> m_theme;
    std::unique_ptr<TRSettingsManager> m_settings;
    std::unique_ptr<TRFileManager> m_files;
    std::unique_ptr<TRFilenameTemplate> m_titles;
};

} // namespace tavrilen::test
