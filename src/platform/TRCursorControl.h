#pragma once

// Hides and shows the pointer on the whole desktop, also over other programs' windows.
class TRCursorControl {
public:
    virtual ~TRCursorControl() = default;

    virtual void hideCursor() = 0;
    virtual void showCursor() = 0;
};
