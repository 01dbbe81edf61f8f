/*
 * Declares the playback interface's Qt Multimedia implementation, which holds no state of its own:
 * each opened movie lives in the player returned.
 */
#pragma once

#include "video/VRIPlayback.h"

// The playback module's players: Qt Multimedia's (VRIMediaPlayer).
class VRIQtPlayback final : public VRIPlayback {
public:
    std::unique_ptr<VRIMoviePlayer> open(const QString& path, double duration, std::function<void(const QImage&)> frame,
                                         std::function<void()> durationChanged,
                                         std::function<void(const QString& why)> failed) override;
};
