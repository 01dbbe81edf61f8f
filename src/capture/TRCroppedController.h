#pragma once

#include "capture/TRCroppedControllerDelegate.h"
#include "capture/TRCursorManager.h"
#include "capture/TRFullscreenWindowDelegate.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class QClipboard;
class TRCaptureFeedback;
class TRFilenameTemplate;
class TRFullscreenWindow;
class TRHotkey;
class TRImage;
class TRImageEditorLink;
class TRLogManager;
class TRScreenMaker;
class TRSettingsManager;
class TRSelectionHotkeys;
class TRSettingsWindowLink;

// One interactive selection over all screens: an overlay window per screen, the selection
// rectangle, the highlighted window under the pointer, the magnifier, the in-selection keys
// (arrows move the pointer 1 point, Ctrl+arrows 5; Esc and Shift+Esc cancel; Ctrl+C copies the
// colour under the pointer; space held during a drag moves the selection; Shift makes it
// square), and on release the capture of the area or of the window clicked. Ctrl held at the
// release captures after a four-second countdown, with the pointer drawn in; Alt held hands the
// area to the screen recorder when the delegate takes it. The controller also captures the
// previous area again, at once or after the countdown.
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
        // Ctrl+C writes the colour here; none leaves it out.
        QClipboard* clipboard = nullptr;
        // The image editor and the preferences window; none while they are not there.
        TRImageEditorLink* editor = nullptr;
        TRSettingsWindowLink* settingsWindow = nullptr;
        // Where a previous-area capture without attach goes (the after-capture dispatch).
        std::function<void(const std::shared_ptr<TRImage>&)> imageAction;
    };

    // The in-selection keys: stored key codes and modifier masks, as hot keys keep them.
    enum KeyCode : std::uint16_t { KeyLeft = 123, KeyRight = 124, KeyDown = 125, KeyUp = 126, KeyEsc = 53, KeyC = 8 };

    explicit TRCroppedController(Environment environment);
    ~TRCroppedController() override;
    TRCroppedController(const TRCroppedController&) = delete;
    TRCroppedController& operator=(const TRCroppedController&) = delete;

    // The receiver of the result. It must outlive the controller's pending work.
    TRCroppedControllerDelegate* delegate() const;
    void setDelegate(TRCroppedControllerDelegate* delegate);
    bool croppedStarted() const { return m_croppedStarted; }
    void setCroppedStarted(bool started) { m_croppedStarted = started; }

    // Opens the overlays (0.15 s later for a frozen selection, when "Realtime Crop" is off). A
    // second call while this selection is open does nothing.
    void startCrop();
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
    // Makes live selections keep their overlays' backgrounds until the overlays exist.
    static void test();

    // From the overlay windows.
    void croppedScreenStarted(const QPointF& location) override;
    void croppedScreenDragged(const QPointF& location) override;
    void croppedScreenEnded(const QPointF& location) override;
    void croppedScreenMoved(const QPointF& location) override;
    void croppedScreenSpacePressed(const QPointF& location) override;
    void croppedScreenSpaceUnpressed(const QPointF& location) override;
    void closeCroppingWindows() override;

    // State, for the owner and for tests.
    bool croppedInitiated() const { return m_croppedInitiated; }
    bool isCropCached() const { return m_isCropCached; }
    bool isCropCanceled() const { return m_isCropCanceled; }
    bool resoursesAllocated() const { return m_resoursesAllocated; }
    bool hasCountdown() const { return m_timer != 0; }
    std::int64_t countdownDigit() const { return m_full; }
    std::int64_t countdownDegrees() const { return m_degs; }
    QPointF origin() const { return m_origin; }
    QPointF p1() const { return m_p1; }
    QPointF p2() const { return m_p2; }
    QPointF p3() const { return m_p3; }
    const std::vector<std::unique_ptr<TRFullscreenWindow>>& windows() const { return m_windows; }
    // The rectangle an overlay of this selection reported, in that overlay's coordinates.
    QRectF selectedRectOf(const TRFullscreenWindow* window) const;
    // The selection's rectangle now (p1 to p2, squared with Shift), in selection coordinates.
    QRectF selection();
    // Whether any selection of the process is open.
    static bool selectionActive();
    // Whether the space bar moves the selection now.
    static bool spaceHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Hotkeys;

    void _cancelCrop();
    void releaseMouseAndKey();
    void reselect();
    bool isWindowClick(const QPointF& pickPoint, const QPointF& p2) const;
    void copyColor();
    void cancelScreenAndRunNewOne();
    void catchCropData(const QObject* window, const QVariantMap& userInfo);
    void spacebarDOWN();
    void spacebarUP();
    void initCroppedScreenShot2();
    void _shadowInit();
    void _setScreens();
    void clearBackgroundsWhenOpen();
    void setPrevCropSettingsRect(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID);

    void registerHotkeys();
    void unregisterHotkeys(bool keepEscape);
    bool runKey(int key, Qt::KeyboardModifiers modifiers);
    void readModifiers(QEvent* event);
    void grabInputWhenShown();
    void movePointer(double dx, double dy);
    QPointF pointerLocation() const;
    // A desktop point in selection coordinates: minus origin, whole points toward zero, with y
    // taken less yLess first.
    QPointF selectionPoint(const QPointF& location, double yLess = 0.0001) const;
    QPointF unionCorner() const;
    void feedMagnifier(const QPointF& selectionPoint);
    std::int32_t cornerCode() const;
    void startCountdown(std::function<void()> finished);
    void stopCountdown();
    void countdownTick();
    void animationTimer();
    void endWindowPick(quint32 n, bool nIsOverlay, quint32 belowN);
    void endArea(const QRectF& leftRect, const QRectF& bottomRect);
    void renameImage(const std::shared_ptr<TRImage>& image);
    void delayedCroppedScreenShot(const QRectF& rect, const QPointF& origin, bool withMouse);
    void delayedWindowScreenShotWithMouse(quint32 windowNumber);
    // The pending window with the pointer, without the desktop's special case; nothing uses it.
    void delayedWindowScreenShotWithMouse();
    void invokeDelegateOnMainThreadWithImage(const std::shared_ptr<TRImage>& image);
    void tellMade(const std::shared_ptr<TRImage>& image);
    void tellCancelled();
    void postCroppedArea(const QString& text);
    void later(std::chrono::milliseconds delay, std::function<void()> work, bool holdsController = true);
    std::shared_ptr<TRCroppedController> keepAlive();
    bool isOverlay(quint32 windowNumber) const;
    // The template's title for the window at the point (bottom-left desktop points).
    QString titleAt(const QPointF& point) const;
    bool playsSound() const;

    Environment m_env;
    TRCroppedControllerDelegate* m_delegate = nullptr;
    std::unique_ptr<Hotkeys> m_hotkeys;
    std::vector<std::unique_ptr<TRFullscreenWindow>> m_windows;
    std::recursive_mutex m_lock;
    std::set<TRScheduler::TimerId> m_pending;
    std::unique_ptr<TRCursorManager::HiddenCursor> m_hiddenCursor;

    QPointF m_origin;
    QPointF m_p1;
    QPointF m_p2;
    QPointF m_p3;
    bool m_croppedInitiated = false;
    std::atomic<bool> m_croppedStarted{false};
    bool m_isCropCached = false;
    std::atomic<bool> m_isCropCanceled{false};
    bool m_dontMove = true;
    bool m_shiftPressed = false;
    bool m_commandPressed = false;
    bool m_altPressed = false;
    bool m_resoursesAllocated = false;
    TRScheduler::TimerId m_timer = 0;
    std::function<void()> m_countdownFinished;
    std::int64_t m_full = 0;
    std::int64_t m_degs = 0;
    bool m_shouldCaptureWindow = false;
    quint32 m_windowNumber = 0;
    QRectF m_toShootRect;
    QPointF m_toShootOrigin;
    QPointF m_spaceStart;
    // This selection's rectangles by overlay, as its own overlays report them.
    QHash<const QObject*, QRectF> m_selectedRectsByWindow;
};
