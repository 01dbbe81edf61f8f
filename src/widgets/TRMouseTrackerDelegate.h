#pragma once

class TRMouseTrackerProtocol;

// Hears the pointer entering and leaving a control (the editor shows and hides its tooltips).
class TRMouseTrackerDelegate {
public:
    virtual ~TRMouseTrackerDelegate() = default;

    virtual void mouseEntered(TRMouseTrackerProtocol* control) = 0;
    virtual void mouseExited(TRMouseTrackerProtocol* control) = 0;
};
