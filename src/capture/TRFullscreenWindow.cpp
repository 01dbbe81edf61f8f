#include "capture/TRFullscreenWindow.h"

#include "capture/TRFullscreenWindowDelegate.h"
#include "capture/TRInputGrab.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/ui/TRUnmanagedWindowIcon.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace TRFullscreenWindowDetail {

// A second press or release this soon after the last one cancels the selection.
constexpr std::chrono::milliseconds quickRepeat{500};

bool within(const std::optional<std::chrono::milliseconds>& then, std::chrono::milliseconds now)
{
    return then && now - *then < quickRepeat;
}

} // namespace TRFullscreenWindowDetail

using namespace TRFullscreenWindowDetail;

TRFullscreenWindow::TRFullscreenWindow(const QRect& contentRect, Environment environment)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_env(environment)
{
    m_env.session.clicks().moved = false;
    setWindowTitle(TRScreenMaker::overlayMarkerTitle);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setGeometry(contentRect);
    m_view = new TRMulSelectionView(
        TRMulSelectionView::Environment{m_env.screenMaker, m_env.settings, m_env.notifications, m_env.session}, this);
    m_view->setGeometry(0, 0, contentRect.width(), contentRect.height());
    // No window manager sees the overlay: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
}

std::unique_ptr<TRFullscreenWindow> TRFullscreenWindow::windowWithScreen(const std::shared_ptr<TRImage>& screen,
                                                                         const QRect& contentRect,
                                                                         Environment environment)
{
    auto window = std::make_unique<TRFullscreenWindow>(contentRect, environment);
    window->setScreen(screen);
    return window;
}

TRFullscreenWindow::~TRFullscreenWindow()
{
    m_grab.reset();
}

std::chrono::milliseconds TRFullscreenWindow::now() const
{
    return m_env.scheduler.monotonicNow();
}

QPointF TRFullscreenWindow::globalPointerLocation() const
{
    return desktopLocation(QPointF(QCursor::pos()));
}

QPointF TRFullscreenWindow::desktopLocation(const QPointF& globalPosition) const
{
    return TRGeometry::flipped(globalPosition, m_env.screenMaker.flipHeight());
}

void TRFullscreenWindow::grabInput()
{
    if (!m_grab)
        m_grab = std::make_unique<TRInputGrab>(this);
}

void TRFullscreenWindow::releaseInput()
{
    m_grab.reset();
}

void TRFullscreenWindow::hideEvent(QHideEvent* event)
{
    releaseInput();
    QWidget::hideEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Events

void TRFullscreenWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Space && m_deleg)
        m_deleg->croppedScreenSpacePressed(globalPointerLocation());
}

void TRFullscreenWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // The key repeats while held; only letting go counts.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_deleg)
        m_deleg->croppedScreenSpaceUnpressed(globalPointerLocation());
}

void TRFullscreenWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseDown(desktopLocation(event->globalPosition()));
    else if (event->button() == Qt::RightButton)
        rightMouseDown();
}

void TRFullscreenWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton)) {
        // Moves without a button arrive through the view, once each; only while this window
        // holds the pointer do they come here instead.
        mouseMoved(event->globalPosition());
        return;
    }
    if (!m_timing && m_deleg)
        m_deleg->croppedScreenDragged(desktopLocation(event->globalPosition()));
}

void TRFullscreenWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_dismissed) {
        if (event->buttons() == Qt::NoButton)
            finishDismiss();
        return;
    }
    if (event->button() == Qt::LeftButton)
        mouseUp(desktopLocation(event->globalPosition()));
}

void TRFullscreenWindow::dismiss()
{
    m_deleg = nullptr;
    if (m_dismissed)
        return;
    m_dismissed = true;
    // A button still down would be let go elsewhere, and the toolkit would go on thinking it
    // held: the window keeps the pointer from outside the screens until the button is up.
    if (m_grab && QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_view->hide();
        setGeometry(-100, -100, 1, 1);
        // Should the release never come (the display gave the pointer to another client).
        QTimer::singleShot(std::chrono::seconds(30), this, [this] { finishDismiss(); });
        return;
    }
    finishDismiss();
}

void TRFullscreenWindow::finishDismiss()
{
    releaseInput();
    hide();
    deleteLater();
}

void TRFullscreenWindow::mouseDown(const QPointF& location)
{
    TRSelectionSession::Clicks& clicks = m_env.session.clicks();
    if (clicks.buttonDown) {
        if (m_deleg)
            m_deleg->cancelCrop();
        return;
    }
    clicks.buttonDown = true;
    const auto t = now();
    // A double click cancels the selection.
    if (within(clicks.lastPress, t)) {
        if (m_deleg)
            m_deleg->cancelCrop();
        return;
    }
    clicks.lastPress = t;
    clicks.suppressEnd = false;
    if (m_timing)
        return;
    if (within(clicks.lastStart, t)) {
        clicks.suppressEnd = true;
        if (m_deleg)
            m_deleg->cancelCrop();
        return;
    }
    clicks.lastStart = t;
    if (m_deleg)
        m_deleg->croppedScreenStarted(location);
}

void TRFullscreenWindow::mouseUp(const QPointF& location)
{
    TRSelectionSession::Clicks& clicks = m_env.session.clicks();
    if (!clicks.buttonDown) {
        if (m_deleg)
            m_deleg->cancelCrop();
        return;
    }
    clicks.buttonDown = false;
    const auto t = now();
    if (within(clicks.lastRelease, t)) {
        if (m_deleg)
            m_deleg->cancelCrop();
        return;
    }
    clicks.lastRelease = t;
    if (!clicks.suppressEnd && !m_timing && m_deleg)
        m_deleg->croppedScreenEnded(location);
}

void TRFullscreenWindow::rightMouseDown()
{
    m_env.session.clicks().lastRelease = now();
    if (!m_timing && m_deleg)
        m_deleg->cancelCrop();
}

void TRFullscreenWindow::mouseMoved(const QPointF& globalPosition)
{
    if (!m_timing && m_deleg)
        m_deleg->croppedScreenMoved(desktopLocation(globalPosition));
}

// ---------------------------------------------------------------------------------------------
// Drawing orders

void TRFullscreenWindow::selectArea(const QRectF& rect, std::int32_t corner)
{
    m_env.session.clicks().moved = true;
    m_view->selectArea(QRectF(rect.topLeft() - m_coordFix, rect.size()), corner);
}

void TRFullscreenWindow::clearSelection()
{
    m_view->clearSelection();
}

void TRFullscreenWindow::clearHighlight()
{
    m_view->clearHighlight();
}

void TRFullscreenWindow::highlightArea(const QRectF& rect)
{
    // To the desktop's bottom-left origin, then into this window.
    const QRectF desktop = TRGeometry::flipped(rect, std::trunc(m_env.screenMaker.flipHeight()));
    const QRectF frame = TRGeometry::flipped(QRectF(geometry()), m_env.screenMaker.flipHeight());
    m_view->highlightArea(desktop.translated(-frame.topLeft()));
}

void TRFullscreenWindow::setX(int x, int y)
{
    m_view->setX(int(x - m_coordFix.x()), int(y - m_coordFix.y()));
}

void TRFullscreenWindow::setScreen(const std::shared_ptr<TRImage>& image)
{
    m_view->setScreen(image);
    redraw();
}

void TRFullscreenWindow::setFull(std::uint64_t full, std::uint64_t degrees)
{
    m_timing = true;
    m_view->setTiming(true);
    m_view->setTimingFull(full);
    m_view->setTimingDegrees(degrees);
    redraw();
}

void TRFullscreenWindow::clearTiming()
{
    m_timing = false;
    m_view->setTiming(false);
    redraw();
}

void TRFullscreenWindow::updateContentViewInMainThread()
{
    m_view->update();
}

void TRFullscreenWindow::redraw()
{
    if (QThread::currentThread() == thread())
        updateContentViewInMainThread();
    else
        QMetaObject::invokeMethod(
            this, [this] { updateContentViewInMainThread(); }, Qt::BlockingQueuedConnection);
}

void TRFullscreenWindow::freeClicks()
{
    m_env.session.clicks().buttonDown = false;
}

bool TRFullscreenWindow::isMoved() const
{
    return m_env.session.clicks().moved;
}

void TRFullscreenWindow::setOffersRecording(bool offers)
{
    m_view->setOffersRecording(offers);
}
