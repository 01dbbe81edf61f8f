#pragma once

#include "recorder/TRCameraStream.h"
#include "recorder/TRCaptureDevice.h"

#include <memory>
#include <vector>

// The cameras of the system and how one is started.
class TRCameras {
public:
    virtual ~TRCameras() = default;

    // Listed afresh on each call; the first is the system's default camera.
    virtual std::vector<TRCaptureDevice> connectedCameras() = 0;
    // The camera of that id, or the default one when the id is empty or names no camera; none
    // and why when there is no camera or it cannot be opened.
    virtual std::unique_ptr<TRCameraStream> open(const QString& uniqueId, TRCameraStream::Events events, TRError* error)
        = 0;
};
