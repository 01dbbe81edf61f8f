#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>

#include <chrono>

// Tells when the settings file may have been changed by another program. Editors save by
// writing in place or by replacing the file, so the folder is watched as well as the file; a
// burst of changes (an editor's write, rename and chmod) is told once, when it has settled.
// A reader that finds the file not yet whole (its writer may not be done) asks to be told
// again a little later. Lives on the main thread.
class TRSettingsFileWatcher : public QObject {
public:
    TRSettingsFileWatcher(const QString& filePath, std::function<void()> changed);

    // Tells again after that time, whether or not the file changes meanwhile.
    void tellAgainIn(std::chrono::milliseconds wait);

private:
    void watch();

    QString m_filePath;
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_again;
};
