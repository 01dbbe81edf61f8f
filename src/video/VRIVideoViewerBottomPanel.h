#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class VRIComposeButtonWithIconWithStates;
class VRIMoviePlayer;
class VRIVideoTimeScroller;

// The strip under the movie: the play/pause button, the timeline with its two trim handles
// and the label with the current time and the duration. It knows the player, the duration and
// the trim range the viewer reads when it saves or sends the movie.
class VRIVideoViewerBottomPanel : public QWidget {
    Q_OBJECT

public:
    explicit VRIVideoViewerBottomPanel(QWidget* parent = nullptr);

    // After the viewer made a player: duration, time label and timeline reset.
    void movieLoaded(VRIMoviePlayer* player);

    void PlayPauseButtonPressed();
    void pauseVideo();
    void toStart();
    void refreshCurrentTimeTextField();

    double getMovieDuration() const { return m_timeDuration; }
    double getFirstTrimmerValue() const;
    double getSecondTrimmerValue() const;
    // 0 paused, 1 playing.
    int buttonState() const { return m_buttonState; }

    VRIVideoTimeScroller* timeScroller() const { return m_timeScroller; }
    VRIComposeButtonWithIconWithStates* playButton() const { return m_playButton; }
    QString timeText() const;

    // "mm:ss", or "hh:mm:ss" from an hour on.
    static QString formatTime(double seconds);

private:
    void setButtonState(int state);

    VRIMoviePlayer* m_player = nullptr;
    VRIComposeButtonWithIconWithStates* m_playButton = nullptr;
    QLabel* m_timeTextField = nullptr;
    VRIVideoTimeScroller* m_timeScroller = nullptr;
    QTimer m_displayTimeTimer;
    double m_timeDuration = 0;
    int m_buttonState = 0;
};
