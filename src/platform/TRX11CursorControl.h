#pragma once

#include "platform/TRCursorControl.h"

#include <mutex>

class TRX11Connection;

// Hides the pointer over the whole X desktop with XFixes. The X server shows it again by itself
// when our connection closes, so a crash never leaves it hidden. Hides nest: the pointer shows
// again after as many shows as hides (further shows are ignored).
class TRX11CursorControl final : public TRCursorControl {
public:
    explicit TRX11CursorControl(TRX11Connection& x);
    ~TRX11CursorControl() override;

    void hideCursor() override;
    void showCursor() override;

    bool isHidden() const;

private:
    bool ensureXFixes();

    TRX11Connection& m_x;
    mutable std::mutex m_mutex;
    int m_depth = 0;
    bool m_checked = false;
    bool m_usable = false;
};
