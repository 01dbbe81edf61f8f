#pragma once

#include <QRectF>

// The screen recorder as an area selection reaches it: Alt held at the release hands it the
// area. The recorder registers it once it exists; without one, Alt changes nothing.
class TRAreaRecorder {
public:
    virtual ~TRAreaRecorder() = default;
    // Opens the recording frame on the area (points on the desktop, bottom-left origin).
    virtual void recordArea(const QRectF& area) = 0;
};
