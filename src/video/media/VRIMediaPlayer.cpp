#include "video/media/VRIMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>

#include <sys/stat.h>

#include <cmath>
#include <mutex>
#include <utility>

VRIMediaPlayer::VRIMediaPlayer(const QString& path, double duration, std::function<void(const QImage&)> frame,
                               std::function<void()> durationChanged, std::function<void(const QString& why)> failed)
    : m_source(QUrl::fromLocalFile(path))
    , m_failed(std::move(failed))
    , m_player(std::make_unique<QMediaPlayer>())
    , m_duration(duration)
{
    // Where no sound server runs, the movie's sound track is switched off once the movie is read
    // and the picture keeps its own clock: a muted output still asks GStreamer for a sink, and
    // with none to open the stream stops after its first frames whenever the machine is busy.
    m_hasSound = soundServerRunning() && !QMediaDevices::audioOutputs().isEmpty();
    if (m_hasSound) {
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_audio.get());
    } else {
        // GStreamer's look for sound devices cannot reach a server and says so on every play;
        // the user has been told once that there is no sound output.
        static std::once_flag quiet;
        std::call_once(quiet,
                       [] { QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.player.warning=false")); });
    }
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [frame = std::move(frame)](const QVideoFrame& shown) {
        // An empty frame (the player stopping) leaves the last picture standing.
        const QImage picture = shown.toImage();
        if (!picture.isNull())
            frame(picture);
    });
    m_player->setVideoSink(&m_sink);
    connect(m_player.get(), &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        m_position = position;
        if (position > 0 && m_player->playbackState() == QMediaPlayer::PlayingState)
            m_takenUpAgain = m_toldFailure = false;
    });
    connect(m_player.get(), &QMediaPlayer::durationChanged, this,
            [durationChanged = std::move(durationChanged)] { durationChanged(); });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia && !m_hasSound)
            m_player->setActiveAudioTrack(-1); // no output: nothing waits for the sound
        if (status == QMediaPlayer::LoadedMedia && m_resumeAt >= 0)
            m_player->setPosition(std::exchange(m_resumeAt, -1));
        if (status == QMediaPlayer::LoadedMedia && m_playWhenLoaded) {
            m_playWhenLoaded = false;
            m_player->play();
        }
    });
    // GStreamer may stop a stream for good while its pipeline is being set up ("Internal data
    // stream error", seen on busy machines): the movie is read again and goes on where it was.
    // A second error in a row is the user's to know.
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& why) {
        if (error == QMediaPlayer::NoError)
            return;
        if (!m_takenUpAgain) {
            takeUpAgain();
            return;
        }
        m_playWhenLoaded = false;
        // One word per stop: a file the player cannot read may give several errors.
        if (m_failed && !std::exchange(m_toldFailure, true))
            m_failed(why);
    });
    m_player->setSource(m_source);
}

void VRIMediaPlayer::takeUpAgain()
{
    m_takenUpAgain = true;
    const bool playing = m_playWhenLoaded || m_player->playbackState() == QMediaPlayer::PlayingState;
    m_resumeAt = m_position;
    // The same source again is no change to the player: it is cleared first.
    m_player->setSource(QUrl());
    m_player->setSource(m_source);
    m_playWhenLoaded = playing;
}

bool VRIMediaPlayer::soundServerRunning()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
        struct stat info { };
        if (::stat(QFile::encodeName(runtime + QLatin1String(socket)).constData(), &info) == 0
            && S_ISSOCK(info.st_mode))
            return true;
    }
    return false;
}

VRIMediaPlayer::~VRIMediaPlayer()
{
    m_player->stop();
    m_player->setVideoSink(nullptr);
}

double VRIMediaPlayer::currentTime() const
{
    return double(m_position) / 1000.0;
}

double VRIMediaPlayer::duration() const
{
    return m_duration > 0 ? m_duration : double(m_player->duration()) / 1000.0;
}

void VRIMediaPlayer::seek(double seconds, bool)
{
    // Qt Multimedia seeks to the exact frame.
    m_position = qint64(std::llround(std::max(0.0, seconds) * 1000));
    m_player->setPosition(m_position);
}

void VRIMediaPlayer::play()
{
    // Asked to play while the file is still being read, the player may give the movie up as
    // invalid: it plays once the file is read.
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        m_playWhenLoaded = true;
        return;
    }
    m_player->play();
}

void VRIMediaPlayer::pause()
{
    m_playWhenLoaded = false;
    m_player->pause();
}
