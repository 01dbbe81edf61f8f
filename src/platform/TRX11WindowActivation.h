#pragma once

#include <QtGlobal>

class TRX11Connection;

// Gives the focus back to a window, also one of another program, by asking the window manager
// as a task bar does (_NET_ACTIVE_WINDOW from a pager, which window managers do not refuse as
// focus stealing).
class TRX11WindowActivation {
public:
    explicit TRX11WindowActivation(TRX11Connection& x);

    // False when there is no display or no such window.
    bool activate(quint32 window);

    // Sends the window manager the _NET_ACTIVE_WINDOW request for window: source 1 from an
    // application, 2 from a pager; time that of the user's request (0: now).
    static void requestActivation(TRX11Connection& x, quint32 window, quint32 source, quint32 time);

private:
    TRX11Connection& m_x;
};
