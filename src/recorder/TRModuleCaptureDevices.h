#pragma once

#include "recorder/TRCaptureDevices.h"

#include <functional>

class TRCameras;
class TRRecordingCodec;

// The devices as the recording module lists them: PulseAudio/PipeWire sources through
// libavdevice's pulse input (libpulse) and V4L2 cameras. Microphones come first; each sink's
// monitor follows as the system sound of that output. The cameras are those of TRCameras.
class TRModuleCaptureDevices final : public TRCaptureDevices {
public:
    // Null when the module cannot be loaded: then there are no devices.
    TRModuleCaptureDevices(std::function<TRRecordingCodec*()> codec, TRCameras& cameras);

    std::vector<TRCaptureDevice> audioInputs() override;
    std::vector<TRCaptureDevice> webcams() override;

private:
    std::function<TRRecordingCodec*()> m_codec;
    TRCameras& m_cameras;
};
