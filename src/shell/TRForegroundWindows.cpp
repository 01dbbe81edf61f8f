#include "shell/TRForegroundWindows.h"

#include "foundation/TRCaptureKeepOut.h"
#include "foundation/TRForegroundWindow.h"
#include "shell/TRTerminator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

TRForegroundWindows::TRForegroundWindows(TRTerminator& terminator, std::function<void(QWidget*)> shown,
                                         QObject* parent)
    : QObject(parent)
    , m_terminator(terminator)
    , m_shown(std::move(shown))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TRForegroundWindows::~TRForegroundWindows()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TRForegroundWindows::isOrdinary(const QWidget& window)
{
    if (!window.isWindow())
        return false;
    if (TRForegroundWindow::isMarked(window))
        return true;
    if (TRCaptureKeepOut::isMarked(window) || qobject_cast<const QMenu*>(&window))
        return false;
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    // The capture's overlays, menus drawn by the program and windows that never take the focus
    // are no windows the user works in.
    return !(window.windowFlags()
             & (Qt::BypassWindowManagerHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowTransparentForInput));
}

bool TRForegroundWindows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        // A minimised window is still open: only a change of its shown state counts.
        if (type == QEvent::Show && window->isVisible() && !m_counted.contains(window) && isOrdinary(*window))
            countIn(window);
        else if (type == QEvent::Hide && !window->isVisible() && m_counted.contains(window))
            countOut(window);
    }
    return QObject::eventFilter(watched, event);
}

void TRForegroundWindows::countIn(QWidget* window)
{
    m_counted.insert(window);
    // A window destroyed while shown hears no hide.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_counted.remove(window))
            m_terminator.stepIntoShadows();
    });
    m_terminator.stepIntoForeground(window);
    if (m_shown)
        m_shown(window);
}

void TRForegroundWindows::countOut(QWidget* window)
{
    m_counted.remove(window);
    disconnect(window, &QObject::destroyed, this, nullptr);
    m_terminator.stepIntoShadows();
}
