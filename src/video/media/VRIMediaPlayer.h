#pragma once

#include "video/VRIMoviePlayer.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QVideoSink>

#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The open movie played by Qt Multimedia, its frames handed to the viewer's movie view as
// pictures, with its sound on the default output when the desktop has one.
class VRIMediaPlayer final : public QObject, public VRIMoviePlayer {
public:
    // The duration as the movie file states it (0 when unknown: the player's own, once read).
    // failed: the movie stopped with an error twice in a row (once, it is read again and goes on
    // where it was).
    VRIMediaPlayer(const QString& path, double duration, std::function<void(const QImage&)> frame,
                   std::function<void()> durationChanged, std::function<void(const QString& why)> failed);
    ~VRIMediaPlayer() override;

    double currentTime() const override;
    double duration() const override;
    void seek(double seconds, bool exact) override;
    void play() override;
    void pause() override;

    // Whether the sound goes to an output; without a sound server the picture plays silently.
    bool hasSound() const override { return m_hasSound; }
    // A sound server (PulseAudio, or PipeWire's) answers for this session: without one the
    // desktop's sound output never starts and would hold the picture back.
    static bool soundServerRunning();

private:
    void takeUpAgain();

    QVideoSink m_sink;
    QUrl m_source;
    std::function<void(const QString& why)> m_failed;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    // The last position asked for, until the player reports one: a seek shows at once.
    qint64 m_position = 0;
    // Play was asked for before the file was read.
    bool m_playWhenLoaded = false;
    // Where to go on once the movie was read again after an error (-1: nowhere).
    qint64 m_resumeAt = -1;
    // An error was answered by reading the movie again, and nothing has played since.
    bool m_takenUpAgain = false;
    // The failure since then was told.
    bool m_toldFailure = false;
    bool m_hasSound = false;
    double m_duration = 0;
};
