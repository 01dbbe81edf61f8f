#pragma once

// The player the viewer's panels drive: the open movie's time, seeking and playing. The
// viewer's is Qt Multimedia's (VRIMediaPlayer); tests give their own.
class VRIMoviePlayer {
public:
    virtual ~VRIMoviePlayer() = default;

    // Seconds from the start.
    virtual double currentTime() const = 0;
    virtual double duration() const = 0;
    // exact: to that very frame, not the nearest key frame.
    virtual void seek(double seconds, bool exact) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Whether the movie's sound reaches an output.
    virtual bool hasSound() const { return true; }
};
