#pragma once

#include "recorder/TRCaptureDevices.h"

namespace tavrilen::test {

// The devices a test says are plugged in; changed between calls to plug and unplug them.
class FakeCaptureDevices final : public TRCaptureDevices {
public:
    std::vector<TRCaptureDevice> audioInputs() override { return sources; }
    std::vector<TRCaptureDevice> webcams() override { return cameras; }

    std::vector<TRCaptureDevice> sources;
    std::vector<TRCaptureDevice> cameras;
};

} // namespace tavrilen::test
