#pragma once

#include "widgets/TRApplicationMenuActions.h"

#include <QString>

#include <functional>

// The application menu of the editor's and the viewer's windows runs the same commands as the
// status menu, by their action names: what is not built says so there, as it does in the tray.
// The synced-folder upload has no command of its own yet: the user is told so.
class TRApplicationMenuRole : public TRApplicationMenuActions {
public:
    TRApplicationMenuRole(std::function<void(const QString& action)> perform,
                          std::function<void(const QString& text)> tell)
        : m_perform(std::move(perform))
        , m_tell(std::move(tell))
    {
    }

    void about() override { m_perform(QStringLiteral("About")); }
    void preferences() override { m_perform(QStringLiteral("Preferences")); }
    void quit() override { m_perform(QStringLiteral("Quit")); }
    void open() override { m_perform(QStringLiteral("Open")); }
    void uploadToiCloud() override
    {
        m_tell(QStringLiteral("The command \"Upload to iCloud Drive\" is not available in this version."));
    }

private:
    std::function<void(const QString&)> m_perform;
    std::function<void(const QString&)> m_tell;
};
