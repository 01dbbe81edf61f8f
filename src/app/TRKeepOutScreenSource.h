#pragma once

#include "platform/TRScreenSource.h"

#include <chrono>

// The display as captures read it, without the program's marked tool windows (see
// TRCaptureKeepOut): X11 has no way to leave a window out of a picture of the screen, so the
// marked windows over the grabbed area step off the screens for the moment of the grab and
// come back after it, unless their owner moved them meanwhile.
class TRKeepOutScreenSource : public TRScreenSource {
public:
    // How long the screen gets to show what lay below the windows that stepped aside.
    static constexpr std::chrono::milliseconds settleTime{120};

    explicit TRKeepOutScreenSource(TRScreenSource& display);

    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override;
    bool hasCompositor() override;
    QString refusal() override;

private:
    TRScreenSource& m_display;
    bool m_grabbing = false;
};
