#pragma once

#include "recorder/TRCastPictures.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// The screen a recording on a Wayland desktop records: the desktop casts one monitor (its
// chooser asks which the first time), and its frames come into the pictures the recording
// takes. Destroying the object ends the cast.
class TRMonitorCast {
public:
    struct Started {
        // The cast's frames; none when there is no cast (refusal says why, for the user).
        std::shared_ptr<TRCastPictures> pictures;
        // The cast monitor in the desktop's units (as the X server of the session places it).
        QRect monitor;
        QString refusal;
        // The user dismissed the desktop's question (no failure to log).
        bool cancelled = false;
    };

    virtual ~TRMonitorCast() = default;

    // Asks the desktop for the cast, with the pointer drawn in or left out as far as the desktop
    // lets choose, at most `framerate` frames a second. `done` runs once, on the main thread;
    // `ended` on the main thread when the desktop ends a cast that was started (the user stopped
    // sharing), with the reason.
    virtual void start(bool cursor, int framerate, std::function<void(const Started&)> done,
                       std::function<void(const QString& reason)> ended)
        = 0;
    // The monitor the desktop cast does not hold the recorded area: the next cast asks the user
    // again which monitor to cast.
    virtual void forgetChoice() = 0;
};
