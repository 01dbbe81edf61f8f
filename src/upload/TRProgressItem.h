#pragma once

#include "upload/TRProgress.h"

// A source of long-running work that the progress tracker sums up: the request queue, the
// recorder while it processes, the GIF conversion, the YouTube upload.
class TRProgressItem {
public:
    virtual ~TRProgressItem() = default;

    virtual TRProgress currentProgress() const = 0;
    // Stops every running job of the source; false when the source cannot be cancelled.
    virtual bool cancelProgress() { return false; }
    // True while the source holds work that must not be cancelled from the menu (an Evernote
    // upload cannot be interrupted safely).
    virtual bool holdsUncancellableWork() const { return false; }
};
