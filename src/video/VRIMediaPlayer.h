#pragma once

#include "video/VRIMoviePlayer.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

// The open movie played by Qt Multimedia into the viewer's movie view, with its sound on
// the default output when the desktop has one.
class VRIMediaPlayer final : public QObject, public VRIMoviePlayer {
    Q_OBJECT

public:
    // The duration as the movie file states it (0 when unknown: the player's own, once read).
    VRIMediaPlayer(const QString& path, double duration, QVideoSink* output);
    ~VRIMediaPlayer() override;

    double currentTime() const override;
    double duration() const override;
    void seek(double seconds, bool exact) override;
    void play() override;
    void pause() override;

    // False once the player gave up on the file (it is no movie it can play).
    bool isPlayable() const;
    // Whether the sound goes to an output; without a sound server the picture plays silently.
    bool hasSound() const { return m_audio != nullptr; }
    // A sound server (PulseAudio, or PipeWire's) answers for this session: without one the
    // desktop's sound output never starts and would hold the picture back.
    static bool soundServerRunning();

signals:
    // The duration became known (it is 0 until the file is read).
    void durationChanged();

private:
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    // The last position asked for, until the player reports one: a seek shows at once.
    qint64 m_position = 0;
    double m_duration = 0;
};
