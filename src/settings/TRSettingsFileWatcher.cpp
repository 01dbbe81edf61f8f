#include "settings/TRSettingsFileWatcher.h"

#include <QFileInfo>

#include <algorithm>

TRSettingsFileWatcher::TRSettingsFileWatcher(const QString& filePath, std::function<void()> changed)
    : m_filePath(filePath)
    , m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        watch(); // a replaced file is a new file: its watch went with the old one
        m_changed();
    });
    m_again.setSingleShot(true);
    connect(&m_again, &QTimer::timeout, this, [this] {
        watch();
        m_changed();
    });
    auto changedOnDisk = [this](const QString&) { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changedOnDisk);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changedOnDisk);
    watch();
}

void TRSettingsFileWatcher::tellAgainIn(std::chrono::milliseconds wait)
{
    m_again.start(std::max(wait, std::chrono::milliseconds(0)));
}

void TRSettingsFileWatcher::watch()
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (QFileInfo::exists(m_filePath) && !m_watcher.files().contains(m_filePath))
        m_watcher.addPath(m_filePath);
}
