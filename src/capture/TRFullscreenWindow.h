#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>

class TRFullscreenWindowDelegate;
class TRImage;
class TRInputGrab;
class TRMulSelectionView;
class TRNotificationCenter;
class TRScheduler;
class TRScreenMaker;
class TRSelectionSession;
class TRSettingsManager;

// The borderless overlay that covers one screen during an area selection. It turns presses,
// drags, releases, moves and the space bar into calls to its delegate (the selection) and passes
// the selection's drawing orders to its view. Points from and to the selection are in points
// with the bottom-left origin; the view's are its own, also y upwards. The overlays of all
// selections of a session share one press-and-release sequence.
class TRFullscreenWindow : public QWidget {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRScheduler& scheduler;
        TRSelectionSession& session;
    };

    // contentRect: the screen, in top-left desktop points.
    TRFullscreenWindow(const QRect& contentRect, Environment environment);
    // An overlay that shows the picture from the start.
    static std::unique_ptr<TRFullscreenWindow> windowWithScreen(const std::shared_ptr<TRImage>& screen,
                                                                const QRect& contentRect, Environment environment);
    ~TRFullscreenWindow() override;

    TRFullscreenWindowDelegate* deleg() const { return m_deleg; }
    void setDeleg(TRFullscreenWindowDelegate* delegate) { m_deleg = delegate; }
    QPointF coordFix() const { return m_coordFix; }
    void setCoordFix(const QPointF& fix) { m_coordFix = fix; }
    TRMulSelectionView* view() const { return m_view; }
    bool timing() const { return m_timing; }

    void selectArea(const QRectF& rect, std::int32_t corner);
    void clearSelection();
    void clearHighlight();
    // rect: top-left desktop points, as the window look-ups give them.
    void highlightArea(const QRectF& rect);
    void setX(int x, int y);
    // Safe from any thread.
    void setScreen(const std::shared_ptr<TRImage>& image);
    void setFull(std::uint64_t full, std::uint64_t degrees);
    void clearTiming();
    void updateContentViewInMainThread();
    // Forgets a press whose release has not come.
    void freeClicks();
    // Whether an overlay of the session showed a selection since the last one was created.
    bool isMoved() const;
    // Whether Alt held at the release hands the area to a recorder (the tip says so).
    void setOffersRecording(bool offers);

    // Leaves the screens and deletes itself; it reports nothing more. While a pointer button is
    // still down, it first waits outside the screens for the button to come up.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

    // Holds the keyboard and the pointer until releaseInput(), hiding or destruction.
    void grabInput();
    void releaseInput();
    bool holdsInput() const { return m_grab != nullptr; }

    // A move reported by the view (the window ignores the move events it gets itself), with the
    // pointer's place on the desktop as the event gives it (top-left points).
    void mouseMoved(const QPointF& globalPosition);
    // The pointer on the desktop now: points, bottom-left origin.
    QPointF globalPointerLocation() const;
    // A place on the desktop in top-left points as the selection takes it: bottom-left origin.
    QPointF desktopLocation(const QPointF& globalPosition) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Each with the pointer's place as the event gives it: presses and releases that come
    // faster than they are read keep their own places.
    void mouseDown(const QPointF& location);
    void rightMouseDown();
    void mouseUp(const QPointF& location);
    void redraw();
    void finishDismiss();
    std::chrono::milliseconds now() const;

    Environment m_env;
    TRFullscreenWindowDelegate* m_deleg = nullptr;
    TRMulSelectionView* m_view;
    QPointF m_coordFix;
    bool m_timing = false;
    bool m_dismissed = false;
    std::unique_ptr<TRInputGrab> m_grab;
};
