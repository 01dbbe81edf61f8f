#pragma once

#include <QTimer>
#include <QWidget>

class VRIMoviePlayer;

// The viewer's timeline: how far the movie has played (the play marker) and which part of it
// is kept (the start and end handles). The handles are dragged with the mouse or, once
// selected, nudged with the arrow keys; every move seeks the player to the moved object's time.
// While the movie plays a timer redraws the strip and stops playback at the end handle. The
// kept part is two fractions of the duration, at least one second apart.
class VRIVideoTimeScroller : public QWidget {
    Q_OBJECT

public:
    enum Controller { None = 0, PlayMarker = 1, StartHandle = 2, EndHandle = 3 };

    explicit VRIVideoTimeScroller(QWidget* parent = nullptr);

    // Not playing; start and end at the whole movie.
    void initVideoTimeScroller();
    void setMovieDelegate(VRIMoviePlayer* player) { m_player = player; }
    void setVideoDuration(double seconds) { m_videoDuration = seconds; }
    double videoDuration() const { return m_videoDuration; }
    void resetUI();

    double firstTrimmer() const { return m_firstTrimmer; }
    double secondTrimmer() const { return m_secondTrimmer; }
    bool isPlaying() const { return m_isPlaying; }
    // The object the arrow keys move: 0 the play marker, 1 the start handle, 2 the end handle.
    int lastSelectedObject() const { return m_lastSelectedObject; }

    void start();
    void pause();
    // Stops playback for a marker drag; isPlaying keeps its value.
    void localPause();
    void toStart();
    void updateScroller();
    bool canPlayMovieInCurrentTime() const;

    // Track length L and the x of a fraction of it.
    double trackLength() const;
    double getMinPixelsWidthPerOneSecondLong() const;
    // The rectangles of the handles and of the track, in the widget's (top-left) coordinates.
    QRectF startHandleRect() const;
    QRectF endHandleRect() const;
    QRectF trackRect() const;

signals:
    // A seek or a start or pause for a drag: the panel shows the new time.
    void timeChanged();
    // Playback started (the panel starts its clock) or stopped (it stops it).
    void playbackStarted();
    void playbackStopped();
    // A handle moved or playback reached the end handle: the play button shows "paused".
    void handleMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double playFraction() const;
    // The object under the point; sets the dragged and selected objects.
    void locatedDraggedController(QPointF point);
    // Moves the dragged object by the offset from the play position (the keys).
    void changeParamforDx(double dx);
    double checkForFirstTrimmer(double x, double length);
    double checkForSecondTrimmer(double x, double length);
    double checkForCurrentTime(double x, double length) const;
    void seekToTrackX(double x, double length, bool exact);
    // The rectangle (x, y from the bottom, w, h) of the bottom-left drawing, in Qt's top-left terms.
    QRectF flipped(double x, double y, double w, double h) const;

    VRIMoviePlayer* m_player = nullptr;
    double m_videoDuration = 0;
    double m_firstTrimmer = 0;
    double m_secondTrimmer = 1;
    bool m_isPlaying = false;
    QTimer m_playTimer;
    int m_draggedController = None;
    int m_lastSelectedObject = 0;
    QPointF m_startPoint;
    double m_pdx1 = 0;
    double m_pdx2 = 0;
};
