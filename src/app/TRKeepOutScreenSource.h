#pragma once

#include "platform/TRScreenSource.h"

#include <chrono>

class TRX11Mapping;

// The display as captures read it, without the program's marked tool windows (see
// TRCaptureKeepOut): X11 has no way to leave a window out of a picture of the screen, so the
// marked windows over the grabbed area are unmapped for the moment of the grab and mapped
// again after it. The toolkit's own idea of them stays as it was, so an owner that puts its
// window away meanwhile is not overruled.
class TRKeepOutScreenSource : public TRScreenSource {
public:
    // How long the screen gets to show what lay below the windows that stepped aside.
    static constexpr std::chrono::milliseconds settleTime{120};

    TRKeepOutScreenSource(TRScreenSource& display, TRX11Mapping& mapping);

    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override;
    bool hasCompositor() override;
    QString refusal() override;

private:
    TRScreenSource& m_display;
    TRX11Mapping& m_mapping;
    bool m_grabbing = false;
};
