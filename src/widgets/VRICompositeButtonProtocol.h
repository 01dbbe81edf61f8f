#pragma once

// The owner of recorder buttons: told while the mouse button is held on one of them, so that it
// suspends its own mouse handling (the recording frame stops dragging itself).
class VRICompositeButtonProtocol {
public:
    virtual ~VRICompositeButtonProtocol() = default;

    // Mouse-down on a button.
    virtual void lockMouseActions() = 0;
    // Mouse-up, wherever it happens.
    virtual void unlockMouseActions() = 0;
};
