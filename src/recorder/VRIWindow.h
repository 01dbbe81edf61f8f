#pragma once

#include "recorder/TRRecordingFrame.h"
#include "recorder/TRRecordingLifecycle.h"
#include "recorder/VRICustomStatusBarView.h"
#include "recorder/VRIDrawingWindow.h"
#include "recorder/VRIFrameGeometry.h"
#include "recorder/VRIFrameSlide.h"
#include "recorder/VRIFullScreenWindow.h"
#include "recorder/VRISettingsModel.h"
#include "recorder/VRISettingsView.h"
#include "recorder/VRIWIndowSizeView.h"
#include "recorder/VRIWindowControlButtonProtocol.h"
#include "recorder/VRIWindowForRecordingControls.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QPropertyAnimation;
class TRCameras;
class TRCompositorWatch;
class TRCaptureDevices;
class TRDesktopPortal;
class TRFilenameTemplate;
class TRHotkey;
class TRLogManager;
class TRNotificationCenter;
class TRProgressTracker;
class TRScheduler;
class TRSelectionHotkeys;
class TRSettingsManager;
class TRUserAlerts;
class TRUserDefaults;
class VRICompositeButton;
class VRIImageButton;
class VRIWIndowControlButton;
class VRISizeReadoutSlide;
class VRIWebcamOverlay;

// The recording frame: a borderless window around the area that will be recorded, moved and
// resized with the mouse, with its record and close buttons, the recorder's tray item and, while
// recording, its controls bar. While a recording runs the frame shows only its border (an X
// shape region) and lets every click through; the border lies outside the recorded area.
class VRIWindow : public QWidget,
                  private TRRecordingFrame,
                  private VRICompositeButtonProtocol,
                  private VRIWindowControlButtonProtocol {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRUserDefaults& defaults;
        TRSettingsManager& settings;
        TRFilenameTemplate& titles;
        TRLogManager& log;
        TRUserAlerts& alerts;
        TRProgressTracker& tracker;
        TRNotificationCenter& notifications;
        TRSelectionHotkeys& hotkeys;
        // Height of the space of the stored bottom-left rectangles (the desktop's).
        std::function<qreal()> flipHeight;
        // The finished movie: "Movie saved", then the viewer (or the movie folder).
        std::function<void(const QString& path)> movieSaved;
        std::function<void(const QString& path)> showMovie;
        TRCaptureDevices& devices;
        TRCameras& cameras;
        // Opens the audio-recording guide in the browser (the settings' help icon).
        std::function<void()> openRecordingGuide;
        // Whether the desktop composites; none is taken as a compositing desktop.
        TRCompositorWatch* compositor = nullptr;
        // A tooltip under the tray icon ("Processing a screencast"), shown when the appearance
        // settings show such tooltips; none leaves it out.
        std::function<void(const QString& text)> showTooltip = {};
        // The desktop portal of a Wayland session: recordings take their pictures from its screen
        // cast. None: the X display.
        TRDesktopPortal* castPortal = nullptr;
    };

    explicit VRIWindow(Environment environment);
    ~VRIWindow() override;

    void showRecordWindow();
    void hideRecordWindow();
    void startRecord();
    void stopRecording();
    // Pauses or resumes, as the controls bar's pause button does.
    void togglePause();
    // Switches between recording the frame's area and recording all of its display.
    void fullScreenAction();
    bool isFullScreen() const { return m_isFullScreen; }
    // While recording: the next drag draws an arrow (0) or a rectangle (1) over the recorded
    // area, seen by the recording and gone 3 seconds after the release.
    void startDrawPrim(int kind);
    void cancelDrawing();
    // The drawn shapes still on screen.
    int shapesOnScreen() const { return int(m_shapes.size()); }
    VRIFullScreenWindow* fullScreenWindow() { return m_fullScreenWindow.get(); }

    TRRecordingLifecycle& lifecycle() { return m_cycle; }
    VRICustomStatusBarView& statusItem() { return m_statusItem; }
    VRIWIndowSizeView& windowSizeButton() { return *m_windowSizeButton; }
    VRISettingsView& settingsView() { return *m_settingsView; }
    VRIWebcamOverlay& webcamOverlay() { return *m_webcam; }
    // The size editor's size (without the border): the frame takes it, keeping its top-right corner.
    void changeWindowSizeTo(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // TRRecordingFrame
    QRect recordedArea() const override;
    QRect recordedScreen() const override;
    void askFreeSpace(std::function<void(bool carryOn)> answer) override;
    void askWithoutSound(std::function<void(bool carryOn, bool dontAskAgain)> answer) override;
    void openRecorderSettings() override;
    void showLook(Look look) override;
    void setFinishActive(bool active) override;
    void recordingStarted() override;
    void hideFrame() override;
    void waitForStart() override;
    void tellUser(const QString& title, const QString& text) override;
    // The first show's autosave question, beside the frame and never during a recording.
    void askAutosave();

    // VRICompositeButtonProtocol: no drag of the frame while one of its buttons is held.
    void lockMouseActions() override { m_buttonHoldsMouse = true; }
    void unlockMouseActions() override { m_buttonHoldsMouse = false; }
    // VRIWindowControlButtonProtocol
    void switchControlButtonsToState(int state) override;
    bool isAnyButtonContainMouse() const override;
    void initButtons();

    TRRecordingLifecycle::Environment lifecycleEnvironment();
    // The frame at the stored rectangle (an area chosen on the screen, or where the frame was
    // when it last hid), else where it was.
    void layOut();
    // "Recording Window Rect" and "Is Recording Fullscreen": the frame's place as it hides or
    // is minimised, which the next show takes up.
    void saveWindowRectToUserdef();
    QRect screenAt(const QPoint& point) const;
    void bindHotkey(const std::shared_ptr<TRHotkey>& hotkey, std::function<void()> action);
    void deactivateHotkeys();
    void placeButtons();
    // Without a compositing manager the see-through inside would draw black: the frame waiting
    // for a recording is then shaped to its border and its controls.
    bool seesThrough() const;
    void shapeIdleFrame();
    QRegion idleShape() const;
    // The overlay follows the camera setting each time the frame shows, and when it changes.
    void showWebcam();
    void settingsDidChangeWebcam();
    // The frame's growth over its display and back, then the step that follows.
    void animateFrameTo(const QRect& target, std::function<void()> after);
    void finishSwitchAt(const QRect& target, const std::function<void()>& after, int checksLeft);
    void cancelFullScreenSwitch();

    Environment m_env;
    VRICustomStatusBarView m_statusItem;
    TRRecordingLifecycle m_cycle;
    std::unique_ptr<VRIWindowForRecordingControls> m_controls;
    VRICompositeButton* m_recordButton = nullptr;
    VRICompositeButton* m_settingsButton = nullptr;
    VRIImageButton* m_fullScreenButton = nullptr;
    VRIWIndowControlButton* m_closeButton = nullptr;
    VRIWIndowControlButton* m_minimizeButton = nullptr;
    VRIWIndowControlButton* m_fullscreenLight = nullptr;
    bool m_buttonHoldsMouse = false;
    bool m_isFullScreen = false;
    std::unique_ptr<VRIFullScreenWindow> m_fullScreenWindow;
    // The drag in progress, then the shapes on screen until their time is up.
    std::unique_ptr<VRIDrawingWindow> m_drawing;
    std::vector<std::pair<std::unique_ptr<VRIDrawingWindow>, std::uint64_t>> m_shapes;
    VRISettingsModel m_settingsModel;
    std::unique_ptr<VRISettingsView> m_settingsView;
    // The recorded area's size, typed or shown while dragging.
    VRIWIndowSizeView* m_windowSizeButton = nullptr;
    Look m_look = Look::Idle;
    // The first show's question came while a recording ran: it is asked when that ends.
    bool m_autosaveAfterRecording = false;
    VRIFrameGeometry::Hit m_hit;
    QPoint m_startMouse;
    QRect m_startFrame;
    QRect m_startScreen;
    std::uint64_t m_removeItemTimer = 0;
    VRIFrameSlide m_slide{*this};
    // The camera's picture inside the recorded area; its window follows the frame.
    std::unique_ptr<VRIWebcamOverlay> m_webcam;
    bool m_webcamStarted = false;
    // Switching between window and full-screen mode: the frame's place before, the animation.
    static constexpr int frameAnimationMs = 200;
    // How often, 20 ms apart, a switch looks for the frame at its last size: a second at most.
    static constexpr int frameLandingChecks = 50;
    QRect m_preFullScreenRect;
    // The size read-out glides to the display's corner and back with the frame.
    VRISizeReadoutSlide* m_readoutSlide = nullptr;
    QPoint m_oldSizeReadoutPlace;
    bool m_switching = false;
    std::uint64_t m_switchTimer = 0;
    QPointer<QPropertyAnimation> m_frameAnimation;
};
