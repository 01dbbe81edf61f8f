#pragma once

#include "upload/TRProgress.h"

// A source of long-running work that the progress tracker sums up: the request queue, the
// recorder while it processes, the GIF conversion, the YouTube upload.
class TRProgressItem {
public:
    // Whether the source's work can be paused from the menu, and whether it is.
    enum class PauseState { None, Running, Paused };

    virtual ~TRProgressItem() = default;

    virtual TRProgress currentProgress() const = 0;
    // Stops every running job of the source; false when the source cannot be cancelled.
    virtual bool cancelProgress() { return false; }
    // True while the source holds work that must not be cancelled from the menu (an Evernote
    // upload cannot be interrupted safely).
    virtual bool holdsUncancellableWork() const { return false; }
    // Pausing holds the work that can wait (a multipart upload keeps its place on the server)
    // until it is resumed.
    virtual PauseState pauseState() const { return PauseState::None; }
    virtual void pauseProgress() { }
    virtual void resumeProgress() { }
};
