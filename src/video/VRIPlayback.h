#pragma once

#include "video/VRIMoviePlayer.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// Plays movies for the viewer: the playback module's players (Qt Multimedia, with the sound
// server and codec libraries it brings) behind an interface the program links without them.
class VRIPlayback {
public:
    virtual ~VRIPlayback() = default;

    // A player of the movie at path, paused at its start. Each frame it shows goes to frame;
    // durationChanged is called once it learned the duration (0 given: the file states none);
    // failed, with the reason, when the movie stopped playing and could not be taken up again.
    virtual std::unique_ptr<VRIMoviePlayer>
    open(const QString& path, double duration, std::function<void(const QImage&)> frame,
         std::function<void()> durationChanged, std::function<void(const QString& why)> failed)
        = 0;
};

// The module's one exported function: its playback, made once and kept.
using VRIPlaybackEntry = VRIPlayback* (*)();
inline constexpr char vriPlaybackEntryName[] = "tavrilenPlayback";
