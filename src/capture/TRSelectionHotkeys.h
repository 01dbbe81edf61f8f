#pragma once

class TRHotkey;

// Switches single hot keys on and off: the keys a selection answers while it runs.
class TRSelectionHotkeys {
public:
    virtual ~TRSelectionHotkeys() = default;
    // False when the combination could not be had.
    virtual bool turnOnHotkey(const TRHotkey& hotkey) = 0;
    virtual void turnOffHotkey(const TRHotkey& hotkey) = 0;
};
