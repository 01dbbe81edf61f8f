#pragma once

#include "recorder/TRCameras.h"
#include "recorder/TRCaptureDevices.h"

namespace tavrilen::test {

// The devices a test says are plugged in; changed between calls to plug and unplug them. Its
// cameras are listed only: none can be opened.
class FakeCaptureDevices final : public TRCaptureDevices, public TRCameras {
public:
    std::vector<TRCaptureDevice> audioInputs() override { return sources; }
    std::vector<TRCaptureDevice> webcams() override { return cameras; }
    std::vector<TRCaptureDevice> connectedCameras() override { return cameras; }
    std::unique_ptr<TRCameraStream> open(const QString&, TRCameraStream::Events, TRError* error) override
    {
        if (error)
            *error = TRError{QStringLiteral("FakeCaptureDevices"), 1, QStringLiteral("A listed camera only"), {}};
        return nullptr;
    }

    std::vector<TRCaptureDevice> sources;
    std::vector<TRCaptureDevice> cameras;
};

} // namespace tavrilen::test
