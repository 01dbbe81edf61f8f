#pragma once

#include "capture/TRCaptureRequest.h"
#include "capture/TRCroppedControllerDelegate.h"
#include "capture/TRCursorManager.h"
#include "capture/TRFullscreenWindowDelegate.h"
#include "capture/TRSelectionCountdown.h"
#include "capture/TRSelectionGesture.h"
#include "capture/TRSelectionInput.h"
#include "capture/TRSelectionKeys.h"
#include "capture/TRSelectionOutcome.h"
#include "capture/TRSelectionOverlays.h"
#include "capture/TRSelectionShots.h"
#include "capture/TRSelectionWindowPick.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "platform/TRScreenInfo.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QClipboard;
class TRAreaRecorder;
class TRCaptureFeedback;
class TRFilenameTemplate;
class TRFullscreenWindow;
class TRImage;
class TRImageEditorLink;
class TRLogManager;
class TRScreenMaker;
class TRSelectionHotkeys;
class TRSelectionSession;
class TRSettingsManager;
class TRSettingsWindowLink;
class TRWindowCast;

// One interactive selection over all screens: an overlay window per screen, the selection
// rectangle, the highlighted window under the pointer, the magnifier, the in-selection keys
// (arrows move the pointer 1 point, Ctrl+arrows 5; Esc and Shift+Esc cancel; Ctrl+C copies the
// colour under the pointer; space held during a drag moves the selection; Shift makes it
// square), and on release the capture of the area or of the window clicked. Ctrl held at the
// release captures after a four-second countdown, with the pointer drawn in; Alt held hands the
// area to the screen recorder when there is one and the delegate takes it. The controller also
// captures the previous area again, at once or after the countdown.
//
// The selection goes through the phases below, one at a time; every way it ends goes through
// finish(), which closes the overlays, gives the input and the stored pictures back and tells
// the delegate. What selections share (the half-second rule between two ends, the overlays'
// press sequence) lives in the session the owner passes in.
//
// The owner makes a fresh controller for each selection, always through std::make_shared (work
// that runs later keeps the controller alive, so the owner may drop it as soon as it hears
// croppedMade() or croppedCancelled()), sets itself as delegate and calls startCrop().
//
// Geometry: points on the desktop, bottom-left origin, y upwards, as the overlays report the
// pointer. Inside a selection, points are taken relative to the first screen's corner
// (origin()). Everything runs on the main thread.
class TRCroppedController : public QObject,
                            public TRFullscreenWindowDelegate,
                            public std::enable_shared_from_this<TRCroppedController> {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRScheduler& scheduler;
        TRCursorManager& cursor;
        TRSelectionHotkeys& hotkeys;
        TRCaptureFeedback& feedback;
        TRFilenameTemplate& titles;
        TRLogManager& log;
        TRSelectionSession& session;
        // Ctrl+C writes the colour here; none leaves it out.
        QClipboard* clipboard = nullptr;
        // The image editor and the preferences window; none while they are not there.
        TRImageEditorLink* editor = nullptr;
        TRSettingsWindowLink* settingsWindow = nullptr;
        // The screen recorder; without one, Alt at the release changes nothing.
        TRAreaRecorder* recorder = nullptr;
        // Where a previous-area capture without attach goes (the after-capture dispatch).
        std::function<void(const std::shared_ptr<TRImage>&)> imageAction;
        // Where the display lists no windows (a Wayland session), a click captures the window the
        // desktop casts; none: windows come from the window list.
        TRWindowCast* windowCast = nullptr;
    };

    enum class Phase {
        Idle, // made, not started
        Opening, // a frozen selection waits before its overlays open
        Open, // overlays shown, input held, no button down
        Pressed, // the button went down: the selection follows the pointer
        CountingDown, // a timed capture counts down on the overlays
        Finished, // ended; a picture may still be on its way
    };

    // The in-selection keys: stored key codes and modifier masks, as hot keys keep them.
    using enum TRSelectionKeys::KeyCode;

    explicit TRCroppedController(Environment environment);
    ~TRCroppedController() override;
    TRCroppedController(const TRCroppedController&) = delete;
    TRCroppedController& operator=(const TRCroppedController&) = delete;

    // The receiver of the result. It must outlive the controller's pending work.
    TRCroppedControllerDelegate* delegate() const;
    void setDelegate(TRCroppedControllerDelegate* delegate);
    bool croppedStarted() const { return m_phase == Phase::Pressed; }
    void setCroppedStarted(bool started);

    // Opens the overlays (0.15 s later for a frozen selection). A second call while this
    // selection is open does nothing.
    void startCrop(const TRCaptureRequest& request = {});
    // Cancels at once, unless a countdown of this controller is pending.
    void cancelCrop() override;
    // Captures the rectangle (or, when the previous capture was a window, that window) 0.2 s
    // later; with attach the picture goes into the editor's image, else to the after-capture
    // dispatch.
    void capturePrevRect(const QRectF& rect, bool andAttach);
    // The same after a four-second countdown with the rectangle shown on the overlays.
    void capturePrevWithTimerAtRect(const QRectF& rect, bool andAttach);
    // Overlay windows open now.
    int windowsCount() const;
    // The last highlighted window, or the final selection once the selection ended.
    QRectF getFinalRect() override;
    // Writes a debug line; nothing calls it.
    void spaceBarAction();
    // Makes live selections of the session keep their overlays' backgrounds until the
    // overlays exist.
    void test();

    // From the overlay windows.
    void croppedScreenStarted(const QPointF& location) override;
    void croppedScreenDragged(const QPointF& location) override;
    void croppedScreenEnded(const QPointF& location) override;
    void croppedScreenMoved(const QPointF& location) override;
    void croppedScreenSpacePressed(const QPointF& location) override;
    void croppedScreenSpaceUnpressed(const QPointF& location) override;
    // Closes the overlays and gives the input back; the delegate hears nothing.
    void closeCroppingWindows() override;

    // State, for the owner and for tests.
    Phase phase() const { return m_phase; }
    // What was asked; Ctrl at the release makes it timed.
    const TRCaptureRequest& request() const { return m_request; }
    bool croppedInitiated() const { return isOpen(); }
    bool isCropCached() const { return m_request.frozen; }
    bool isCropCanceled() const { return m_cancelled; }
    bool resoursesAllocated() const { return m_input.isActive(); }
    bool hasCountdown() const { return m_countdown.isRunning(); }
    std::int64_t countdownDigit() const { return m_countdown.digit(); }
    std::int64_t countdownDegrees() const { return m_countdown.degrees(); }
    QPointF origin() const { return m_origin; }
    QPointF p1() const { return m_gesture.p1(); }
    QPointF p2() const { return m_gesture.p2(); }
    QPointF p3() const { return m_gesture.p3(); }
    const std::vector<std::unique_ptr<TRFullscreenWindow>>& windows() const { return m_overlays.windows(); }
    // The rectangle an overlay of this selection reported, in that overlay's coordinates.
    QRectF selectedRectOf(const TRFullscreenWindow* window) const;
    // The selection's rectangle now (p1 to p2, squared with Shift), in selection coordinates.
    QRectF selection();
    // Whether the space bar moves the selection now.
    bool spaceHeld() const { return m_gesture.spaceHeld(); }

private:
    bool isOpen() const;
    // The one way out: see TRSelectionOutcome.
    void finish(TRSelectionOutcome outcome);
    void deliver(const TRSelectionOutcome& outcome);
    // Delivery that first closes the status menu's open menus.
    TRSelectionOutcome::Deliver closingMenus();
    void closeOverlays();

    void _cancelCrop();
    void releaseMouseAndKey();
    void holdInput();
    void reselect();
    bool isWindowClick(const QPointF& pickPoint, const QPointF& p2) const;
    void copyColor();
    void cancelScreenAndRunNewOne();
    void spacebarDOWN();
    void spacebarUP();
    void initCroppedScreenShot2();
    void _shadowInit();
    void _setScreens();
    void clearBackgroundsWhenOpen();
    void setPrevCropSettingsRect(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID);

    void movePointer(int dx, int dy);
    QPointF pointerLocation() const;
    QPointF selectionPoint(const QPointF& location, double yLess = 0.0001) const;
    QPointF unionCorner() const;
    void feedMagnifier(const QPointF& selectionPoint);
    // Whether Alt at the release hands the area to the recorder.
    bool recordsVideo();
    void beginCountdown(std::function<void()> finished);
    // A timed window pick: the delegate hears croppedCancelled() now.
    void beginWindowCountdown(std::function<void()> finished);
    void startTimedWindowPick(const TRSelectionWindowPick::Click& click);
    void endArea(const QRectF& leftRect, const QRectF& bottomRect);
    // A click where the desktop casts windows instead of listing them; false when it cannot
    // (the user has been told and the selection stays).
    bool endCastWindowPick();
    TRSelectionOutcome previousArea(const QRectF& rect, bool andAttach, std::chrono::milliseconds delay);
    void tellMade(const std::shared_ptr<TRImage>& image);
    void tellCancelled();
    void postCroppedArea(const QString& text);
    void later(std::chrono::milliseconds delay, std::function<void()> work, bool holdsController = true);
    std::shared_ptr<TRCroppedController> keepAlive();

    Environment m_env;
    TRSelectionShots m_shots;
    TRSelectionKeys m_keys;
    TRSelectionInput m_input;
    TRSelectionOverlays m_overlays;
    TRSelectionCountdown m_countdown;
    TRSelectionGesture m_gesture;
    TRSelectionWindowPick m_windowPick;
    TRCroppedControllerDelegate* m_delegate = nullptr;
    TRCaptureRequest m_request;
    Phase m_phase = Phase::Idle;
    bool m_cancelled = false;
    std::set<TRScheduler::TimerId> m_pending;
    std::unique_ptr<TRCursorManager::HiddenCursor> m_hiddenCursor;

    QPointF m_origin;
    QRectF m_finalRect;
    // The release point on the desktop, in whole points.
    QPointF m_releasePoint;
};
