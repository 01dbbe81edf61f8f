#pragma once

// The owner of the recording frame's three title buttons: one button sets the look of all three,
// and asks whether the pointer is over any of them.
class VRIWindowControlButtonProtocol {
public:
    virtual ~VRIWindowControlButtonProtocol() = default;

    // 0 inactive, 1 normal, 2 hover, 3 pressed, for all three buttons.
    virtual void switchControlButtonsToState(int state) = 0;
    virtual bool isAnyButtonContainMouse() const = 0;
};
