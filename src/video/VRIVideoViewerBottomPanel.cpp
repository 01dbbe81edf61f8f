/*
 * Keeps the play button's state, the timeline and the one-second timer behind the time label in
 * step. A click starts or pauses the timeline; the timeline's own signals start and stop the
 * timer, rewrite the label or put the button back to Play. A new player comes in through
 * movieLoaded, which pauses before it swaps. The duration is stored here, so the label can be
 * written even without a player.
 */
#include "video/VRIVideoViewerBottomPanel.h"

#include "video/VRIComposeButtonWithIconWithStates.h"
#include "video/VRIMoviePlayer.h"
#include "video/VRIVideoTimeScroller.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

VRIVideoViewerBottomPanel::VRIVideoViewerBottomPanel(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(40);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x23, 0x23, 0x23));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    // No slices behind it: the icon alone, 22 points.
    m_playButton
        = VRIComposeButtonWithIconWithStates::createButtonWithFrame(QRect(11, 4, 30, 30), -1, 1, {}, {22, 22}, this);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_playButton->setFixedSize(30, 30);
    m_playButton->setFocusPolicy(Qt::NoFocus);
    m_playButton->initButtonStates();
    connect(m_playButton, &QAbstractButton::clicked, this, &VRIVideoViewerBottomPanel::PlayPauseButtonPressed);

    m_timeScroller = new VRIVideoTimeScroller(this);
    m_timeScroller->setObjectName(QStringLiteral("timeScroller"));
    m_timeScroller->initVideoTimeScroller();
    m_timeScroller->setMinimumHeight(40);

    m_timeTextField = new QLabel(this);
    m_timeTextField->setObjectName(QStringLiteral("timeTextField"));
    m_timeTextField->setFixedWidth(90);
    m_timeTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The timeline from x 50 to 100 points before the right edge, the label in those 100.
    auto* layout = new QHBoxLayout(this);
    // Margin 11, button 30 and gap 9 put the timeline at x 50; the label's 90 and the right margin
    // of 10 make up the 100 on the other side.
    layout->setContentsMargins(11, 0, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(m_playButton);
    layout->addSpacing(9);
    layout->addWidget(m_timeScroller, 1);
    layout->addWidget(m_timeTextField);

    m_displayTimeTimer.setInterval(1000);
    connect(&m_displayTimeTimer, &QTimer::timeout, this, &VRIVideoViewerBottomPanel::refreshCurrentTimeTextField);
    connect(m_timeScroller, &VRIVideoTimeScroller::timeChanged, this,
            &VRIVideoViewerBottomPanel::refreshCurrentTimeTextField);
    connect(m_timeScroller, &VRIVideoTimeScroller::playbackStarted, this, [this] { m_displayTimeTimer.start(); });
    connect(m_timeScroller, &VRIVideoTimeScroller::playbackStopped, this, [this] { m_displayTimeTimer.stop(); });
    connect(m_timeScroller, &VRIVideoTimeScroller::handleMoved, this, [this] { setButtonState(0); });
    setButtonState(0);
    refreshCurrentTimeTextField();
}

void VRIVideoViewerBottomPanel::setButtonState(int state)
{
    m_buttonState = state;
    m_playButton->setButtonState(state);
    m_playButton->setToolTip(state ? tr("Pause") : tr("Play"));
}

void VRIVideoViewerBottomPanel::movieLoaded(VRIMoviePlayer* player)
{
    // Must come before the swap: the pause goes to the outgoing player, which therefore has to
    // exist still if one was set.
    pauseVideo();
    m_player = player;
    // A null player is allowed: the duration becomes 0 and the label reads "00:00 / 00:00".
    m_timeDuration = player ? player->duration() : 0;
    m_timeScroller->setMovieDelegate(player);
    m_timeScroller->setVideoDuration(m_timeDuration);
    m_timeScroller->resetUI();
    refreshCurrentTimeTextField();
}

double VRIVideoViewerBottomPanel::getFirstTrimmerValue() const
{
    return m_timeScroller->firstTrimmer();
}

double VRIVideoViewerBottomPanel::getSecondTrimmerValue() const
{
    return m_timeScroller->secondTrimmer();
}

QString VRIVideoViewerBottomPanel::formatTime(double seconds)
{
    // Fractions are cut off, not rounded: 3725.9 gives 1 hour, whole 3725, minutes 62 % 60 = 2 and
    // seconds 5, so "01:02:05", while 59.9 gives "00:59".
    const int hours = int(seconds / 3600);
    const int whole = int(seconds);
    const int minutes = (whole / 60) % 60;
    const int secs = whole % 60;
    if (hours > 0)
        return QString::asprintf("%02i:%02i:%02i", hours, minutes, secs);
    return QString::asprintf("%02i:%02i", minutes, secs);
}

QString VRIVideoViewerBottomPanel::timeText() const
{
    return m_timeTextField->text();
}

void VRIVideoViewerBottomPanel::refreshCurrentTimeTextField()
{
    const double current = m_player ? m_player->currentTime() : 0;
    m_timeTextField->setText(QStringLiteral("%1 / %2").arg(formatTime(current), formatTime(m_timeDuration)));
}

void VRIVideoViewerBottomPanel::PlayPauseButtonPressed()
{
    // The button's state decides, not the timeline's, so the icon and the action of a click agree.
    if (m_buttonState != 0) {
        setButtonState(0);
        m_timeScroller->pause();
        m_displayTimeTimer.stop();
        return;
    }
    setButtonState(1);
    m_timeScroller->start();
    // Written at once, as the timer's first tick comes a second later.
    refreshCurrentTimeTextField();
    m_displayTimeTimer.start();
}

void VRIVideoViewerBottomPanel::pauseVideo()
{
    setButtonState(0);
    // When the timeline is not playing, the player is told directly, so one that runs without the
    // timeline stops too.
    if (m_timeScroller->isPlaying())
        m_timeScroller->pause();
    else if (m_player)
        m_player->pause();
    m_displayTimeTimer.stop();
}

void VRIVideoViewerBottomPanel::toStart()
{
    m_timeScroller->toStart();
}
