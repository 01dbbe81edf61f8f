#include "app/TRCaptureWiring.h"

#include "app/TRFoundationWiring.h"
#include "app/TRShellWiring.h"
#include "capture/TRScreenMaker.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRX11Connection.h"

#include <QCoreApplication>

TRCaptureWiring::TRCaptureWiring(TRFoundationWiring& foundation, TRShellWiring& shell)
    : m_foundation(foundation)
    , m_shell(shell)
    , display(TRX11Connection::shared())
    , screens(display, TRDisplaySession::captureRefusal(TRDisplaySession::detect()))
    , wayland{TRDisplaySession::detect() == TRDisplaySession::Kind::Wayland, screens, m_foundation.defaults,
              m_foundation.titles, feedback}
    , terminator{m_foundation.scheduler, m_foundation.log, processType}
    , windowCommands{[this](const QString& command) { m_shell.delegate.performAction(command); }}
    , feedback{m_foundation.log}
    , cursor{cursorControl, m_foundation.scheduler}
    , screenMaker(TRScreenMaker::Environment{capturedScreens, wayland.windows(windows), m_foundation.scheduler,
                                             m_foundation.settings, m_foundation.notifications, m_foundation.titles,
                                             m_foundation.log, feedback, QCoreApplication::applicationPid()})
{
    // The capture memory is held only while captures come: the waiting program keeps none.
    screens.keepSegmentWhileCapturing(m_foundation.scheduler, std::chrono::seconds(30));
}

TRCaptureWiring::~TRCaptureWiring() = default;
