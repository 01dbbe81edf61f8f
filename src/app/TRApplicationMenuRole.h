#pragma once

#include "widgets/TRApplicationMenuActions.h"

#include <QString>

#include <functional>

// The application menu of the editor's and the viewer's windows runs the same commands as the
// status menu, by their action names: what is not built says so there, as it does in the tray.
// "Upload to iCloud Drive" asks the editor, by the "icloud upload" notice, to copy its image into
// the synced folder (the viewer's menu handles the item itself).
class TRApplicationMenuRole : public TRApplicationMenuActions {
public:
    TRApplicationMenuRole(std::function<void(const QString& action)> perform,
                          std::function<void()> uploadToSyncedFolder)
        : m_perform(std::move(perform))
        , m_uploadToSyncedFolder(std::move(uploadToSyncedFolder))
    {
    }

    void about() override { m_perform(QStringLiteral("About")); }
    void preferences() override { m_perform(QStringLiteral("Preferences")); }
    void quit() override { m_perform(QStringLiteral("Quit")); }
    void open() override { m_perform(QStringLiteral("Open")); }
    void uploadToiCloud() override { m_uploadToSyncedFolder(); }

private:
    std::function<void(const QString&)> m_perform;
    std::function<void()> m_uploadToSyncedFolder;
};
