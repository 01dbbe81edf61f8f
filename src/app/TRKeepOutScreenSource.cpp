#include "app/TRKeepOutScreenSource.h"

#include "foundation/TRCaptureKeepOut.h"
#include "platform/TRX11Mapping.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The window's frame in device pixels, as the display's grabs measure.
QRect deviceFrame(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const qreal ratio = window.windowHandle() ? window.windowHandle()->devicePixelRatio() : 1.0;
    return QRect((QPointF(frame.topLeft()) * ratio).toPoint(), (QSizeF(frame.size()) * ratio).toSize());
}

} // namespace

TRKeepOutScreenSource::TRKeepOutScreenSource(TRScreenSource& display, TRX11Mapping& mapping)
    : m_display(display)
    , m_mapping(mapping)
{
}

QList<TRScreenInfo> TRKeepOutScreenSource::screens()
{
    return m_display.screens();
}

TRScreenSource::Grab TRKeepOutScreenSource::grab(const QRect& area)
{
    // Widgets live on the main thread; a grab from elsewhere reads the display as it is.
    if (m_grabbing || !qApp || QThread::currentThread() != qApp->thread() || !m_mapping.isOpen())
        return m_display.grab(area);
    QList<QPointer<QWidget>> aside;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && TRCaptureKeepOut::isMarked(*window) && deviceFrame(*window).intersects(area))
            aside.append(window);
    if (aside.isEmpty())
        return m_display.grab(area);

    m_grabbing = true;
    QList<quint32> ids;
    for (const QPointer<QWidget>& window : aside)
        ids.append(quint32(window->winId()));
    m_mapping.unmap(ids);
    // The display unmaps them and the windows below repaint (ours too: the loop runs, the
    // user's input waits).
    QEventLoop settle;
    QTimer::singleShot(settleTime, &settle, &QEventLoop::quit);
    settle.exec(QEventLoop::ExcludeUserInputEvents);
    const Grab result = m_display.grab(area);
    QList<quint32> back;
    for (const QPointer<QWidget>& window : aside)
        if (window && window->isVisible())
            back.append(quint32(window->winId()));
    m_mapping.map(back);
    m_grabbing = false;
    return result;
}

std::optional<TRCursorImage> TRKeepOutScreenSource::cursor()
{
    return m_display.cursor();
}

bool TRKeepOutScreenSource::hasCompositor()
{
    return m_display.hasCompositor();
}

QString TRKeepOutScreenSource::refusal()
{
    return m_display.refusal();
}
