#pragma once

#include "recorder/TRCaptureDevice.h"

#include <vector>

// The devices the recorder can take sound and pictures from, listed afresh on each call.
class TRCaptureDevices {
public:
    virtual ~TRCaptureDevices() = default;

    // PulseAudio/PipeWire sources; a sink's monitor stands for the system sound.
    virtual std::vector<TRCaptureDevice> audioInputs() = 0;
    virtual std::vector<TRCaptureDevice> webcams() = 0;
};
