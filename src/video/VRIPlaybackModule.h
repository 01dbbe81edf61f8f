#pragma once

#include "foundation/TRError.h"

class VRIPlayback;

// Loads the playback module (Qt Multimedia behind VRIPlayback) when the first movie opens, from
// the folder of the program's own libraries, and keeps it loaded: a program waiting in the tray
// maps none of it.
class VRIPlaybackModule {
public:
    // The playback, or null and why the module could not be loaded (the same answer every time).
    static VRIPlayback* playback(TRError* error = nullptr);
};
