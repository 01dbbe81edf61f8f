#include "capture/TRSelectionOverlays.h"

#include "capture/TRCaptureNotifications.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TRGeometry.h"

#include <QEvent>
#include <QWindow>

TRSelectionOverlays::TRSelectionOverlays(TRFullscreenWindow::Environment environment,
                                         TRFullscreenWindowDelegate& delegate, QObject* inputFilter)
    : m_env(environment)
    , m_delegate(delegate)
    , m_inputFilter(inputFilter)
{
    m_env.notifications.addObserver(TRNotificationName::updateSelectedRect, this,
                                    [this](const QString&, const QObject* window, const QVariantMap& info) {
                                        for (const auto& overlay : m_windows) {
                                            if (static_cast<const QObject*>(overlay.get()) == window) {
                                                m_selectedRects.insert(window,
                                                                       info.value(QStringLiteral("rect")).toRectF());
                                                return;
                                            }
                                        }
                                    });
}

TRSelectionOverlays::~TRSelectionOverlays()
{
    m_env.notifications.removeObserver(this);
    dismissAll();
}

void TRSelectionOverlays::open(const QList<TRScreenInfo>& screens, const QPointF& origin, int x, int y,
                               bool offersRecording)
{
    for (const TRScreenInfo& screen : screens) {
        auto window = std::make_unique<TRFullscreenWindow>(screen.frame().toRect(), m_env);
        window->setCoordFix(m_env.screenMaker.frameOf(screen).topLeft() - origin);
        window->setDeleg(&m_delegate);
        window->setOffersRecording(offersRecording);
        window->setX(x, y);
        window->setScreen(nullptr);
        window->installEventFilter(m_inputFilter);
        window->view()->installEventFilter(m_inputFilter);
        window->show();
        m_windows.push_back(std::move(window));
    }
}

void TRSelectionOverlays::close()
{
    // A press whose release the overlays will not see is forgotten.
    m_env.session.clicks().buttonDown = false;
    dismissAll();
    m_selectedRects.clear();
}

void TRSelectionOverlays::dismissAll()
{
    m_wantsInput = false;
    for (auto& window : m_windows) {
        window->removeEventFilter(m_inputFilter);
        window->view()->removeEventFilter(m_inputFilter);
        if (QWindow* handle = window->windowHandle())
            handle->removeEventFilter(this);
        // The window may be handling the event that led here.
        window.release()->dismiss();
    }
    m_windows.clear();
}

void TRSelectionOverlays::setX(int x, int y)
{
    for (const auto& window : m_windows)
        window->setX(x, y);
}

void TRSelectionOverlays::selectArea(const QRectF& rect, std::int32_t corner)
{
    for (const auto& window : m_windows)
        window->selectArea(rect, corner);
}

void TRSelectionOverlays::highlightArea(const QRectF& rect)
{
    for (const auto& window : m_windows)
        window->highlightArea(rect);
}

void TRSelectionOverlays::setScreen(std::size_t index, const std::shared_ptr<TRImage>& image)
{
    if (index < m_windows.size())
        m_windows[index]->setScreen(image);
}

void TRSelectionOverlays::setFull(std::uint64_t full, std::uint64_t degrees)
{
    for (const auto& window : m_windows)
        window->setFull(full, degrees);
}

void TRSelectionOverlays::clearTiming()
{
    for (const auto& window : m_windows)
        window->clearTiming();
}

void TRSelectionOverlays::holdInput()
{
    if (m_windows.empty())
        return;
    m_wantsInput = true;
    TRFullscreenWindow* first = m_windows.front().get();
    QWindow* handle = first->windowHandle();
    // The display refuses a grab for a window that is not on screen yet.
    if (handle && handle->isExposed())
        first->grabInput();
    else if (handle)
        handle->installEventFilter(this);
}

void TRSelectionOverlays::releaseInput()
{
    m_wantsInput = false;
    for (const auto& window : m_windows)
        window->releaseInput();
}

bool TRSelectionOverlays::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose) {
        auto* handle = qobject_cast<QWindow*>(watched);
        if (handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            if (m_wantsInput && !m_windows.empty() && m_windows.front()->windowHandle() == handle)
                m_windows.front()->grabInput();
        }
    }
    return false;
}

bool TRSelectionOverlays::contains(quint32 windowNumber) const
{
    for (const auto& window : m_windows)
        if (quint32(window->winId()) == windowNumber)
            return true;
    return false;
}

QRectF TRSelectionOverlays::selectedRectOf(const TRFullscreenWindow* window) const
{
    return m_selectedRects.value(static_cast<const QObject*>(window));
}

TRSelectionOverlays::Extremes TRSelectionOverlays::extremes() const
{
    Extremes result;
    for (const auto& window : m_windows) {
        const QRectF frame = TRGeometry::flipped(QRectF(window->geometry()), m_env.screenMaker.flipHeight());
        if (!result.left || float(frame.x()) < float(result.corner.x())) {
            result.left = window.get();
            result.corner.setX(float(frame.x()));
        }
        if (!result.bottom || float(frame.y()) < float(result.corner.y())) {
            result.bottom = window.get();
            result.corner.setY(float(frame.y()));
        }
    }
    return result;
}
