#pragma once

#include "support/EventWaits.h"
#include "support/TavrilenProgram.h"

#include <QSize>

namespace tavrilen::test {

// Waits until the program shows the selection's overlay: a window of the screen's size.
inline bool waitForSelectionOverlay(const TavrilenProgram& program, const QSize& screen, int timeoutMs = 20000)
{
    return waitUntil(
        [&] {
            for (const TavrilenProgram::Window& window : program.windows())
                if (window.geometry.size() == screen)
                    return true;
            return false;
        },
        timeoutMs);
}

} // namespace tavrilen::test
