#pragma once

#include "foundation/TRError.h"

class TRRecordingCodec;

// Loads the recording module (FFmpeg behind TRRecordingCodec) on first use, from the folder of
// the program's own libraries, and keeps it loaded. Safe from any thread.
class TRRecordingModule {
public:
    // The codec, or null and why the module could not be loaded (the same answer every time).
    static TRRecordingCodec* codec(TRError* error = nullptr);
};
