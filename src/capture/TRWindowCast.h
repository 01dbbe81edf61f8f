#pragma once

#include "foundation/TRStrings.h"

#include <functional>
#include <memory>

class TRImage;

// One window's picture where the display lists no windows to a program (a Wayland session):
// the desktop casts the window its own chooser names, and one frame of the cast is the picture.
// The composition root provides it; capture asks it when the user clicks a window.
class TRWindowCast {
public:
    virtual ~TRWindowCast() = default;

    // Whether the desktop can cast one window (known without asking the user anything).
    virtual bool castsWindows() const = 0;
    // The window's picture on the main thread, or none (the user has been told why). The
    // desktop's chooser asks which window once; later captures get the same window while the
    // desktop keeps the choice.
    virtual void captureWindow(std::function<void(const std::shared_ptr<TRImage>&)> done) = 0;

    // What the user hears where the desktop casts no windows.
    static QString unavailableText()
    {
        return TRStrings::getSystemLanguage() == 1
                   ? QStringLiteral("Этот рабочий стол не даёт программам снимок одного окна. Выделите область "
                                    "окна рамкой.")
                   : QStringLiteral("This desktop does not let programs capture a single window. Drag a frame "
                                    "around the window to capture its area.");
    }
};
