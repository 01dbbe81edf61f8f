#include "recorder/webcam/VRIWebcamOverlay.h"

#include "foundation/TRScheduler.h"
#include "recorder/TRCameras.h"

#include <algorithm>

using namespace std::chrono_literals;

VRIWebcamOverlay::VRIWebcamOverlay(Environment environment)
    : m_env(std::move(environment))
    , m_feed(m_env.cameras)
{
    connect(&m_feed, &TRCameraFeed::pictureArrived, this, [this] { m_view.setPicture(m_feed.latest()); });
    connect(&m_feed, &TRCameraFeed::stoppedByItself, this, [this](const QString& why) {
        m_view.setPicture({});
        m_env.tellUser(why);
    });
    connect(&m_view, &VRIWebcamView::pressed, this, [this](const QPoint& global, VRIWebcamGeometry::Corner corner) {
        m_pressAt = global;
        m_startRect = frameRect();
        m_corner = corner;
        m_view.raise();
    });
    connect(&m_view, &VRIWebcamView::dragged, this, [this](const QPoint& global) {
        // The frame's y runs up.
        const QPointF offset(global.x() - m_pressAt.x(), m_pressAt.y() - global.y());
        const QSizeF frame(m_bounds.size());
        const double edge = m_fullScreen ? VRIWebcamGeometry::fullScreenMargin : VRIWebcamGeometry::margin;
        if (m_corner == VRIWebcamGeometry::NoCorner)
            placeView(VRIWebcamGeometry::moved(m_startRect, offset, frame, edge));
        else
            placeView(
                VRIWebcamGeometry::resized(m_startRect, m_corner, offset, frame, QSizeF(m_feed.cameraSize()), edge));
        if (!m_fullScreen)
            webcameraReCheckSize();
    });
}

VRIWebcamOverlay::~VRIWebcamOverlay()
{
    m_env.scheduler.cancel(m_initTimer);
}

QRectF VRIWebcamOverlay::frameRect() const
{
    const QRectF local(m_view.geometry().translated(-m_bounds.topLeft()));
    return VRIWebcamGeometry::flipped(local, m_bounds.height());
}

void VRIWebcamOverlay::placeView(const QRectF& inFrame)
{
    const QRectF local = VRIWebcamGeometry::flipped(inFrame, m_bounds.height());
    m_view.setGeometry(local.translated(m_bounds.topLeft()).toAlignedRect());
}

void VRIWebcamOverlay::setBounds(const QRect& bounds, bool fullScreen)
{
    m_fullScreen = fullScreen;
    if (bounds == m_bounds) {
        // Back in the frame from the display: the frame's margins hold again.
        if (!m_fullScreen && !m_bounds.isNull())
            webcameraReCheckSize();
        return;
    }
    const QRect old = m_bounds;
    m_bounds = bounds;
    if (old.isNull()) {
        placeView(VRIWebcamGeometry::initial());
        return;
    }
    // A fixed size with flexible margins: the overlay keeps its size, and the change of the
    // area is shared between the margins on each side in proportion to them.
    const QRect view = m_view.geometry();
    const auto share = [](int margin, int room, int change) { return room > 0 ? double(margin) * change / room : 0.0; };
    const double x
        = view.x() - old.x() + share(view.x() - old.x(), old.width() - view.width(), bounds.width() - old.width());
    const double y
        = view.y() - old.y() + share(view.y() - old.y(), old.height() - view.height(), bounds.height() - old.height());
    m_view.setGeometry(QRect(bounds.topLeft() + QPoint(qRound(x), qRound(y)), view.size()));
    if (!m_fullScreen)
        webcameraReCheckSize();
}

void VRIWebcamOverlay::afterDelayWebcamInit()
{
    m_env.scheduler.cancel(m_initTimer);
    m_initTimer = m_env.scheduler.singleShot(800ms, [this] {
        m_initTimer = 0;
        const std::optional<QString> chosen = m_env.webCam();
        const auto cameras = m_env.cameras.connectedCameras();
        const bool found = chosen && std::any_of(cameras.begin(), cameras.end(), [&chosen](const auto& camera) {
                               return camera.uniqueId == *chosen;
                           });
        if (!found) {
            turnWebcamOff();
            return;
        }
        turnWebcamOn();
        webcameraReCheckSize();
    });
}

void VRIWebcamOverlay::refreshWebcam()
{
    if (m_env.webCam()) {
        turnWebcamOn();
    } else if (m_view.isVisible()) {
        turnWebcamOff();
    }
}

void VRIWebcamOverlay::turnWebcamOn()
{
    const std::optional<QString> chosen = m_env.webCam();
    if (!chosen)
        return;
    // Fitted to the camera before it is shown.
    useCamera(*chosen);
    m_view.show();
    m_view.raise();
}

void VRIWebcamOverlay::turnWebcamOff()
{
    m_env.scheduler.cancel(m_initTimer);
    m_initTimer = 0;
    m_feed.stop();
    m_view.setPicture({});
    m_view.hide();
}

void VRIWebcamOverlay::setIsRecordingMode(bool recording)
{
    // Changing the input flag unmaps the window: it is shown again as it was.
    const bool shown = m_view.isVisible();
    m_view.setIsRecordingMode(recording);
    if (shown) {
        m_view.show();
        m_view.raise();
    }
}

void VRIWebcamOverlay::useCamera(const QString& uniqueId)
{
    TRError error;
    m_view.setPicture({});
    if (!m_feed.start(uniqueId, &error)) {
        // The overlay stays with its black ground.
        m_env.tellUser(error.description);
        return;
    }
    recalcViewSize(m_feed.cameraSize());
}

void VRIWebcamOverlay::recalcViewSize(const QSize& camera)
{
    placeView(VRIWebcamGeometry::fittedToCamera(frameRect(), QSizeF(camera), m_bounds.width()));
}

void VRIWebcamOverlay::webcameraReCheckSize()
{
    if (const auto corrected
        = VRIWebcamGeometry::rechecked(frameRect(), m_corner, QSizeF(m_bounds.size()), QSizeF(m_feed.cameraSize())))
        placeView(*corrected);
}
