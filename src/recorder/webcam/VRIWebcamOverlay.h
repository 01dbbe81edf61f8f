#pragma once

#include "recorder/webcam/TRCameraFeed.h"
#include "recorder/webcam/VRIWebcamGeometry.h"
#include "recorder/webcam/VRIWebcamView.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

class TRCameras;
class TRScheduler;

// The recording frame's webcam overlay: follows the camera setting, keeps the overlay inside
// the frame (or, in full-screen mode, inside the display) as the frame moves and resizes, and
// moves and resizes it with the mouse. Rectangles in global toolkit coordinates.
class VRIWebcamOverlay : public QObject {
    Q_OBJECT
public:
    struct Environment {
        TRCameras& cameras;
        TRScheduler& scheduler;
        // The camera setting: its unique id, none for no overlay.
        std::function<std::optional<QString>()> webCam;
        // A camera that could not be started: the user hears why.
        std::function<void(const QString& why)> tellUser;
    };

    explicit VRIWebcamOverlay(Environment environment);
    ~VRIWebcamOverlay() override;

    // The area the overlay lives in: the frame (window mode) or its display (full-screen mode,
    // where it stays 6 inside the display and the frame's checks do not apply).
    void setBounds(const QRect& bounds, bool fullScreen = false);
    // Once the frame is shown the first time, 0.8 s later: shown with the set camera when that
    // camera is connected, else hidden.
    void afterDelayWebcamInit();
    // Each later showing of the frame, and after the camera choice changed: on with the set
    // camera (the default one when it is missing), off without a setting.
    void refreshWebcam();
    void turnWebcamOn();
    void turnWebcamOff();
    void setIsRecordingMode(bool recording);

    bool isShown() const { return m_view.isVisible(); }
    VRIWebcamView& view() { return m_view; }
    // The overlay in the frame's bottom-left coordinates.
    QRectF frameRect() const;

private:
    void useCamera(const QString& uniqueId);
    // Camera size known: the overlay takes its aspect at the frame's bottom-right.
    void recalcViewSize(const QSize& camera);
    void webcameraReCheckSize();
    void placeView(const QRectF& inFrame);

    Environment m_env;
    TRCameraFeed m_feed;
    VRIWebcamView m_view;
    QRect m_bounds;
    bool m_fullScreen = false;
    std::uint64_t m_initTimer = 0;
    VRIWebcamGeometry::Corner m_corner = VRIWebcamGeometry::TopLeft;
    QPoint m_pressAt;
    QRectF m_startRect;
};
