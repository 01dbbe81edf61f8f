#include "app/TRKeepOutScreenSource.h"

#include "foundation/TRCaptureKeepOut.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11WindowMoves.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <thread>

namespace {

// The window's frame in device pixels, as the display's grabs measure.
QRect deviceFrame(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const qreal ratio = window.windowHandle() ? window.windowHandle()->devicePixelRatio() : 1.0;
    return QRect((QPointF(frame.topLeft()) * ratio).toPoint(), (QSizeF(frame.size()) * ratio).toSize());
}

// Where a window stands aside: beyond any screen a desktop has.
const QPoint away(-30000, -30000);

bool offScreen(const QWidget& window)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(window.frameGeometry()))
            return false;
    return true;
}

} // namespace

struct TRKeepOutScreenSource::Aside {
    QList<QPointer<QWidget>> windows;
    QList<QPoint> places;
};

std::shared_ptr<TRKeepOutScreenSource::Aside> TRKeepOutScreenSource::stepAside(const QRect& area)
{
    auto aside = std::make_shared<Aside>();
    if (!qApp || QThread::currentThread() != qApp->thread())
        return aside;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && TRCaptureKeepOut::isMarkedForSnapshots(*window)
            && (area.isNull() || deviceFrame(*window).intersects(area)))
            aside->windows.append(window);
    for (const QPointer<QWidget>& window : aside->windows) {
        aside->places.append(window->pos());
        window->move(away);
    }
    return aside;
}

void TRKeepOutScreenSource::comeBack(const Aside& aside)
{
    for (int i = 0; i < aside.windows.size(); ++i)
        if (aside.windows[i] && offScreen(*aside.windows[i]))
            aside.windows[i]->move(aside.places[i]);
}

void TRKeepOutScreenSource::takeSnapshot(SnapshotDone done)
{
    if (!m_display.readsSnapshots()) {
        m_display.takeSnapshot(std::move(done));
        return;
    }
    // The picture is of the whole desktop: every marked window shown steps aside.
    const std::shared_ptr<Aside> aside = stepAside(QRect());
    if (aside->windows.isEmpty()) {
        m_display.takeSnapshot(std::move(done));
        return;
    }
    QTimer::singleShot(settleTime, qApp, [this, aside, done = std::move(done)] {
        m_display.takeSnapshot([aside, done](const std::optional<TRError>& failure) {
            comeBack(*aside);
            done(failure);
        });
    });
}

void TRKeepOutScreenSource::askPermission(SnapshotDone done)
{
    m_display.askPermission(std::move(done));
}

void TRKeepOutScreenSource::releaseSnapshot()
{
    m_display.releaseSnapshot();
}

bool TRKeepOutScreenSource::readsSnapshots() const
{
    return m_display.readsSnapshots();
}

TRKeepOutScreenSource::TRKeepOutScreenSource(TRScreenSource& display, TRX11Connection* x)
    : m_display(display)
    , m_x(x)
{
}

QList<TRScreenInfo> TRKeepOutScreenSource::screens()
{
    return m_display.screens();
}

TRScreenSource::Grab TRKeepOutScreenSource::grab(const QRect& area)
{
    // Widgets live on the main thread; a grab from elsewhere reads the display as it is.
    // A snapshot was taken with the marked windows aside already.
    if (m_grabbing || !qApp || QThread::currentThread() != qApp->thread() || m_display.readsSnapshots())
        return m_display.grab(area);
    QList<QPointer<QWidget>> aside;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && TRCaptureKeepOut::isMarked(*window) && deviceFrame(*window).intersects(area))
            aside.append(window);
    if (aside.isEmpty())
        return m_display.grab(area);

    m_grabbing = true;
    const auto asked = std::chrono::steady_clock::now();
    // Off every screen rather than unmapped: a move leaves the window manager's idea of the
    // window (and the toolkit's) as it was, and a window its owner moves or puts away
    // meanwhile keeps what its owner did.
    QList<QPoint> places;
    QList<quint32> ids;
    for (const QPointer<QWidget>& window : aside) {
        places.append(window->pos());
        window->move(away);
        ids.append(quint32(window->winId()));
    }
    // The toolkit sends the moves when its events next run; they are wanted now.
    TRX11WindowMoves::flushToolkit();
    // The program's events do not run while it waits (a timer or a later start's command would
    // run in the middle of the capture): the display is asked until the window manager has
    // moved the windows, then the windows below get the rest of the settling time to repaint.
    if (m_x && m_x->isOpen()) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        while (!TRX11WindowMoves::awayFrom(*m_x, ids, screens)
               && std::chrono::steady_clock::now() - asked < moveTimeout)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto settled = asked + settleTime;
    if (std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_until(settled);
    const Grab result = m_display.grab(area);
    for (int i = 0; i < aside.size(); ++i)
        if (aside[i] && offScreen(*aside[i]))
            aside[i]->move(places[i]);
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
