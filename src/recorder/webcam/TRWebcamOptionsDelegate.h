#pragma once

#include "recorder/TRCaptureDevice.h"

#include <optional>

// What the webcam's camera and microphone panel tells the webcam controller.
class TRWebcamOptionsDelegate {
public:
    virtual ~TRWebcamOptionsDelegate() = default;

    // The new camera and the new microphone; none for the one that did not change.
    virtual void changeWebcameraPrefs(const std::optional<TRCaptureDevice>& camera,
                                      const std::optional<TRCaptureDevice>& microphone)
        = 0;
    virtual void soundMuting() = 0;
};
