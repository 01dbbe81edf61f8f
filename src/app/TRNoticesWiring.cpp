#include "app/TRNoticesWiring.h"

#include "app/TRCaptureWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRShellWiring.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "shell/TRNotificationWindow.h"

#include <functional>

TRNoticesWiring::TRNoticesWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRShellWiring& shell)
    : m_foundation(foundation)
    , m_capture(capture)
    , m_shell(shell)
    , hotkeys(m_capture.hotkeyRegistrar, [this] { return m_foundation.settings.allHotkeys(); })
    , notificationWindow(notificationWindowEnvironment())
    , sounds(TRFolders::productName())
    , captureMessages{notificationWindow, sounds, m_foundation.log}
    , tooltip{m_foundation.scheduler}
    , usage([this](const QString& category, const QString& action, const QString& label) {
        m_shell.delegate.sendGAMessage(category, action, label, 0);
    })
{
    m_foundation.alerts.setTarget(&notificationWindow);
    // Capture's messages reach the user from here on, the Wayland capture's first among them.
    m_capture.feedback.setNotices(&captureMessages);
    m_capture.wayland.start(m_capture.screenMaker, m_foundation.log);
    // With sound effects on, the first capture's sound finds its library and device ready.
    m_foundation.scheduler.singleShot(std::chrono::seconds(1), [this] {
        if (m_foundation.settings.soundEffects())
            sounds.prepare();
    });
}

TRNoticesWiring::~TRNoticesWiring() = default;

TRNotificationWindow::Environment TRNoticesWiring::notificationWindowEnvironment()
{
    return TRNotificationWindow::Environment{
        &m_foundation.desktopNotifications,
        [this] { return m_foundation.settings.soundEffects(); },
        [this] { return m_foundation.settings.afterUploadCopyLink(); },
        [this] { return m_foundation.log.errorLogPath(); },
        [] { return TRStrings::getSystemLanguage(); },
        m_foundation.endpoints.url(TREndpoints::makerSite, QStringLiteral("/review")),
        {},
    };
}

std::function<void(const QString&)> TRNoticesWiring::revealFile()
{
    return [this](const QString& path) { m_foundation.workspace.selectFile(path); };
}
