/*
 * Draws the timeline and turns mouse drags and arrow keys into seeks and into a kept part of
 * limited shortness. A press picks an object, moves turn the pointer into an x on the track, the
 * check methods limit that x and correct the trimmer fractions, and seekToTrackX passes the time
 * to the player and repaints. Keys join the same path through changeParamforDx. During playback a
 * timer calls updateScroller, which repaints until the end handle is reached, then pauses and
 * rewinds to the start handle.
 */
#include "video/VRIVideoTimeScroller.h"

#include "video/VRIMoviePlayer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Where the marker may go at most, as a fraction of the track, when the player reports a time
// past the duration.
constexpr float maxPlayFraction = 1.001f;
// The marker's centre at fraction 0: it is drawn from x 20 and is 13 wide, so 20 + 6.5. The same
// margin on both sides makes the 53 that trackLength takes off.
constexpr double trackStart = 26.5;

const QColor trackColor(0x55, 0x55, 0x55);
const QColor watchedColor(0x3d, 0x9b, 0xe9);
const QColor outsideColor(0x2a, 0x2a, 0x2a);
const QColor markerColor(0xf2, 0xf2, 0xf2);
const QColor handleColor(0xf5, 0xc2, 0x42);
} // namespace

VRIVideoTimeScroller::VRIVideoTimeScroller(QWidget* parent)
    : QWidget(parent)
{
    // Without focus from a click the arrow keys would not reach keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    // Five checks a second, so playback can overrun its stopping point by about 0.2 seconds.
    m_playTimer.setInterval(200);
    connect(&m_playTimer, &QTimer::timeout, this, &VRIVideoTimeScroller::updateScroller);
}

void VRIVideoTimeScroller::initVideoTimeScroller()
{
    m_isPlaying = false;
    m_firstTrimmer = 0;
    m_secondTrimmer = 1;
}

// Unlike initVideoTimeScroller this also selects the marker and repaints, but it leaves
// m_isPlaying alone.
void VRIVideoTimeScroller::resetUI()
{
    m_firstTrimmer = 0;
    m_secondTrimmer = 1;
    m_lastSelectedObject = 0;
    update();
}

double VRIVideoTimeScroller::trackLength() const
{
    return double(float(width() - 53));
}

// The least distance between the handles in pixels: 400 pixels of track and 20 seconds give 400 /
// 20 = 20. With no duration it is 0 and the handles may meet.
double VRIVideoTimeScroller::getMinPixelsWidthPerOneSecondLong() const
{
    const double length = double(width() - 53);
    if (!(m_videoDuration > 0))
        return 0;
    // A movie shorter than a second cannot keep a second between the handles: they stay apart
    // by the whole track instead, and inside it.
    return std::min(length / m_videoDuration, length);
}

double VRIVideoTimeScroller::playFraction() const
{
    if (!m_player || !(m_videoDuration > 0))
        return 0;
    return std::min(m_player->currentTime() / m_videoDuration, double(maxPlayFraction));
}

// With height 40, y 10 and h 21 the top edge becomes 40 - 10 - 21 = 9.
QRectF VRIVideoTimeScroller::flipped(double x, double y, double w, double h) const
{
    return QRectF(x, height() - y - h, w, h);
}

// The handles flank the marker, so all three stay visible at the same fraction: at 0 the start
// handle covers x 10 to 19, the marker 20 to 33 and the end handle 34 to 43.
QRectF VRIVideoTimeScroller::startHandleRect() const
{
    const double c = height() / 2.0;
    return flipped(std::trunc(m_firstTrimmer * trackLength()) + 10, c - 10, 9, 21);
}

QRectF VRIVideoTimeScroller::endHandleRect() const
{
    const double c = height() / 2.0;
    return flipped(std::trunc(m_secondTrimmer * trackLength()) + 34, c - 10, 9, 21);
}

QRectF VRIVideoTimeScroller::trackRect() const
{
    const double c = height() / 2.0;
    return flipped(12, c - 4, trackLength() + trackStart, 7);
}

// The order matters, as later shapes cover earlier ones: the watched bar begins at the left end
// wherever the start handle is, and the outside parts then hide what is not kept.
void VRIVideoTimeScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double c = height() / 2.0;
    const double length = trackLength();
    const double marker = std::trunc(playFraction() * length);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(flipped(12, c - 4, w - 24, 7), 3, 3);
    painter.setBrush(watchedColor);
    painter.drawRoundedRect(flipped(14, c - 4, marker + 18, 7), 3, 3);
    painter.setBrush(outsideColor);
    // Less than 4 pixels from the edge the width would turn negative, hence the limit of 0.
    painter.drawRect(flipped(16, c - 4, std::max(0.0, m_firstTrimmer * length - 4), 7));
    painter.drawRect(
        flipped(m_secondTrimmer * length + 41.5, c - 4, std::max(0.0, (1 - m_secondTrimmer) * length - 4), 7));
    painter.setBrush(markerColor);
    painter.drawEllipse(flipped(marker + 15 + 5, c - 12 + 5, 13, 13));
    painter.setBrush(handleColor);
    painter.drawRoundedRect(startHandleRect(), 2, 2);
    painter.drawRoundedRect(endHandleRect(), 2, 2);
}

// The handles are tested before the track they overlap, or a press on them could move the marker.
// A press beside everything drags nothing but keeps m_lastSelectedObject, so the arrow keys still
// move the earlier object.
void VRIVideoTimeScroller::locatedDraggedController(QPointF point)
{
    m_draggedController = None;
    // Edges included, as the handles are only nine points wide.
    const auto inside = [point](const QRectF& r) {
        return point.x() >= r.left() && point.y() >= r.top() && point.x() <= r.right() && point.y() <= r.bottom();
    };
    if (inside(startHandleRect())) {
        m_draggedController = StartHandle;
        m_lastSelectedObject = 1;
    } else if (inside(endHandleRect())) {
        m_draggedController = EndHandle;
        m_lastSelectedObject = 2;
    } else if (inside(trackRect())) {
        m_draggedController = PlayMarker;
        m_lastSelectedObject = 0;
    }
}

// Keeps the start handle one gap before the end handle and returns its corrected x. With length
// 400, gap 20 and the end at 0.5, a drag to 190 is set back to 180, fraction 0.45. With the end at
// 0.03 the start stops at 0 and the end moves to 20 / 400 = 0.05.
double VRIVideoTimeScroller::checkForFirstTrimmer(double x, double length)
{
    const double gap = getMinPixelsWidthPerOneSecondLong();
    // A start handle dragged past the end is first put on it; the gap check below then moves it
    // back.
    if (m_firstTrimmer >= m_secondTrimmer) {
        m_firstTrimmer = m_secondTrimmer;
        x = m_secondTrimmer * length;
    }
    if ((m_secondTrimmer - m_firstTrimmer) * length < gap && length > 0) {
        m_firstTrimmer = std::max(0.0, (m_secondTrimmer * length - gap) / length);
        // The end handle makes room when the start handle cannot go further left.
        if ((m_secondTrimmer - m_firstTrimmer) * length < gap)
            m_secondTrimmer = std::min(1.0, (m_firstTrimmer * length + gap) / length);
        x = m_firstTrimmer * length;
    }
    return x;
}

// The mirror case: with length 400, gap 20 and the start at 0.5, an end dragged to 210 goes to
// 220, fraction 0.55. With the start at 0.98 the end stops at 1 and the start retreats to 0.95.
double VRIVideoTimeScroller::checkForSecondTrimmer(double x, double length)
{
    const double gap = getMinPixelsWidthPerOneSecondLong();
    if (m_firstTrimmer >= m_secondTrimmer) {
        m_secondTrimmer = m_firstTrimmer;
        x = m_firstTrimmer * length;
    }
    if ((m_secondTrimmer - m_firstTrimmer) * length < gap && length > 0) {
        m_secondTrimmer = std::min(1.0, (m_firstTrimmer * length + gap) / length);
        if ((m_secondTrimmer - m_firstTrimmer) * length < gap)
            m_firstTrimmer = std::max(0.0, (m_secondTrimmer * length - gap) / length);
        x = m_secondTrimmer * length;
    }
    return x;
}

// The marker cannot leave the kept part.
double VRIVideoTimeScroller::checkForCurrentTime(double x, double length) const
{
    return std::min(m_secondTrimmer * length, std::max(m_firstTrimmer * length, x));
}

void VRIVideoTimeScroller::seekToTrackX(double x, double length, bool exact)
{
    if (m_player && length > 0) {
        const double fraction = std::min(x / length, double(maxPlayFraction));
        // The time is cut to whole milliseconds: a quarter of 7.7777 seconds is 1.944425 and
        // becomes 1.944.
        m_player->seek(std::trunc(fraction * m_videoDuration * 1000) / 1000, exact);
    }
    emit timeChanged();
    update();
}

void VRIVideoTimeScroller::mousePressEvent(QMouseEvent* event)
{
    m_startPoint = event->position();
    locatedDraggedController(m_startPoint);
    const double x0 = m_startPoint.x();
    const double length = trackLength();
    if (m_draggedController == StartHandle) {
        // Remembers where the handle was gripped, so it follows the pointer without jumping. At
        // fraction 0.25 of 400 the handle starts at 110; a press at 114 stores 127 - 114 = 13, and
        // a move to 134 gives x = 134 + 13 - 26.5 = 120.5, about 20 further than before.
        m_pdx1 = (std::trunc(m_firstTrimmer * length) + 10) + 17 - x0;
    } else if (m_draggedController == EndHandle) {
        // The same with the opposite sign, which mouseMoveEvent allows for by adding this offset
        // and subtracting the other.
        m_pdx2 = x0 - (std::trunc(m_secondTrimmer * length) + 34 - 8);
    } else if (m_draggedController == PlayMarker) {
        // Pauses without clearing m_isPlaying, which mouseReleaseEvent reads to decide whether to
        // resume.
        localPause();
        seekToTrackX(checkForCurrentTime(std::max(0.0, x0 - trackStart), length), length, false);
    }
    update();
}

void VRIVideoTimeScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggedController == None)
        return;
    const double length = trackLength();
    const double x0 = m_startPoint.x();
    double g = float(x0 - event->position().x());
    if (m_draggedController == EndHandle)
        g += m_pdx2;
    else if (m_draggedController == StartHandle)
        g -= m_pdx1;
    double x = std::clamp(x0 - g - trackStart, 0.0, std::max(0.0, length));
    if (m_draggedController == StartHandle) {
        m_firstTrimmer = length > 0 ? std::clamp(x / length, 0.0, 1.0) : 0;
        // Sent before the gap is enforced; the timeChanged from seekToTrackX follows with the
        // corrected fractions in place.
        emit handleMoved();
        x = checkForFirstTrimmer(x, length);
    } else if (m_draggedController == EndHandle) {
        x = std::min(x, length);
        m_secondTrimmer = length > 0 ? std::clamp(x / length, 0.0, 1.0) : 1;
        emit handleMoved();
        x = checkForSecondTrimmer(x, length);
    } else {
        x = checkForCurrentTime(x, length);
    }
    seekToTrackX(x, length, true);
}

void VRIVideoTimeScroller::mouseReleaseEvent(QMouseEvent*)
{
    // Only a marker drag resumes playback; after a handle drag it stays paused.
    if (m_draggedController == PlayMarker && m_isPlaying)
        start();
    else if (m_draggedController != None)
        pause();
    m_draggedController = None;
}

void VRIVideoTimeScroller::keyPressEvent(QKeyEvent* event)
{
    double dx = 0;
    // The offset is subtracted from the position, so Left is positive and Right negative.
    if (event->key() == Qt::Key_Left)
        dx = 1;
    else if (event->key() == Qt::Key_Right)
        dx = -1;
    // The selection counts from 0 and the Controller values from 1: selection 2 becomes EndHandle,
    // 3.
    if (m_lastSelectedObject >= 0 && m_lastSelectedObject <= 2)
        m_draggedController = m_lastSelectedObject + 1;
    changeParamforDx(dx);
    event->accept(); // every key is the timeline's
}

void VRIVideoTimeScroller::changeParamforDx(double dx)
{
    if (m_draggedController == None)
        return;
    const double length = trackLength();
    // The step starts from the play position, not from the handle. One pixel is worth duration /
    // length: 20 seconds on 400 pixels give 0.05 seconds a press.
    double x = std::max(0.0, playFraction() * length - dx);
    if (m_draggedController == PlayMarker) {
        x = checkForCurrentTime(x, length);
    } else if (m_draggedController == StartHandle) {
        x = std::min(x, length);
        m_firstTrimmer = length > 0 ? std::clamp(x / length, 0.0, 1.0) : 0;
        emit handleMoved();
        x = checkForFirstTrimmer(x, length);
    } else {
        x = std::min(x, length);
        m_secondTrimmer = length > 0 ? std::clamp(x / length, 0.0, 1.0) : 1;
        emit handleMoved();
        x = checkForSecondTrimmer(x, length);
    }
    seekToTrackX(x, length, true);
}

void VRIVideoTimeScroller::start()
{
    if (m_player)
        m_player->play();
    m_playTimer.start();
    m_isPlaying = true;
    emit timeChanged();
    emit playbackStarted();
    // Checks at once instead of after the first interval: started at the end handle, playback
    // stops and rewinds immediately.
    updateScroller();
}

void VRIVideoTimeScroller::pause()
{
    if (m_player)
        m_player->pause();
    m_playTimer.stop();
    m_isPlaying = false;
    emit playbackStopped();
}

void VRIVideoTimeScroller::localPause()
{
    if (m_player)
        m_player->pause();
    m_playTimer.stop();
    emit playbackStopped();
    emit timeChanged();
}

bool VRIVideoTimeScroller::canPlayMovieInCurrentTime() const
{
    const double length = double(float(width() - 24));
    // The 10 and 8 leave a margin of 2 pixels: at width 424 with the end at 0.5, playback may go
    // on while the truncated position is below 200 - 2 = 198.
    return std::trunc(playFraction() * length) + 10 < m_secondTrimmer * length + 8;
}

void VRIVideoTimeScroller::updateScroller()
{
    if (canPlayMovieInCurrentTime()) {
        update();
        return;
    }
    // Stops the timer and clears m_isPlaying before the rewind, so the next start plays the kept
    // part from its beginning.
    pause();
    emit handleMoved();
    if (m_player)
        m_player->seek(std::trunc(m_videoDuration * 10000 * m_firstTrimmer) / 10000, true);
    emit timeChanged();
    update();
}

// Leaves the playing state and the timer as they are.
void VRIVideoTimeScroller::toStart()
{
    if (m_player)
        m_player->seek(m_firstTrimmer * m_videoDuration, true);
    emit timeChanged();
    update();
}
