#pragma once

#include "foundation/TRError.h"
#include "recorder/TRCameraStream.h"

#include <cstdint>

// An MPEG-4 file of H.264 pictures without sound, written picture by picture at a fixed rate.
// Used from one thread at a time.
class TRClipWriter {
public:
    virtual ~TRClipWriter() = default;

    // The picture at place index of the clip (its time is index divided by the rate). A place
    // that is not after the last one written is skipped. False once the file cannot be written.
    virtual bool append(const TRCameraPicture& picture, std::int64_t index) = 0;
    // Flushes the encoder and completes the file; false and why when it could not be.
    virtual bool finish(TRError* error) = 0;
};
