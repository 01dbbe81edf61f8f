#pragma once

#include "recorder/media/TRFFmpegHandles.h"

#include <QSize>

#include <atomic>
#include <cstdint>

// Where a recording's pictures come from: the X display (TRX11ScreenGrabber) or a Wayland
// desktop's screen cast (TRCastScreenGrabber). The screen track asks for the next picture's time,
// places it in the movie, and only then has the picture converted, so that pictures it leaves
// out cost no conversion. Used from one thread.
class TRScreenGrabber {
public:
    virtual ~TRScreenGrabber() = default;

    // The pictures' size, even both ways; known once the grabber is open.
    virtual QSize size() const = 0;
    // Waits for the next picture; its time on the capture clock (av_gettime's microseconds),
    // or false once no picture follows (stop set, the source ended or failed).
    virtual bool grab(const std::atomic<bool>& stop, std::int64_t* at) = 0;
    // The picture of the last grab in the encoder's YUV 4:2:0 at size(); null when it cannot
    // be converted.
    virtual trff::Frame picture() = 0;
};
