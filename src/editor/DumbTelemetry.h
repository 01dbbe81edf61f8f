#pragma once

#include "velmora/Velmora.h"

// The font preview reports no usage.
class DumbTelemetry : public velmora::ITelemetry {
public:
    void VisualDrawn(velmora::VisualKind) override { }
};
