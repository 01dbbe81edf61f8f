#pragma once

#include "foundation/TRError.h"

class TRMovieCodec;

// Loads the movie module (the FFmpeg libraries behind TRMovieCodec) on first use, from the
// folder of the program's own core library, and keeps it loaded. Safe from any thread.
class TRMovieModule {
public:
    // The codec, or null and why the module could not be loaded (the same answer every time).
    static TRMovieCodec* codec(TRError* error = nullptr);
};
