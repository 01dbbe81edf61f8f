/*
 * Hands the program one shared playback object through an exported C function; its open builds a
 * new VRIMediaPlayer for each movie and passes ownership to the caller.
 */
#include "video/media/VRIQtPlayback.h"

#include "video/media/VRIMediaPlayer.h"

#include <QtGlobal>

std::unique_ptr<VRIMoviePlayer> VRIQtPlayback::open(const QString& path, double duration,
                                                    std::function<void(const QImage&)> frame,
                                                    std::function<void()> durationChanged,
                                                    std::function<void(const QString& why)> failed)
{
    return std::make_unique<VRIMediaPlayer>(path, duration, std::move(frame), std::move(durationChanged),
                                            std::move(failed));
}

extern "C" Q_DECL_EXPORT VRIPlayback* tavrilenPlayback()
{
    // Built on the first call; callers share it and must not delete it.
    static VRIQtPlayback playback;
    return &playback;
}
