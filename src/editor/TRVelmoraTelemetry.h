#pragma once

#include "velmora/Velmora.h"

class TRAnalytics;

// Each shape the user finishes drawing is counted under its tool's analytics title.
class TRVelmoraTelemetry : public velmora::ITelemetry {
public:
    explicit TRVelmoraTelemetry(const TRAnalytics& analytics);
    void VisualDrawn(velmora::VisualKind kind) override;

private:
    const TRAnalytics& m_analytics;
};
