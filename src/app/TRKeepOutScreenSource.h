#pragma once

#include "platform/TRScreenSource.h"

#include <chrono>
#include <memory>

class TRX11Connection;

// The display as captures read it, without the program's marked tool windows (see
// TRCaptureKeepOut): X11 has no way to leave a window out of a picture of the screen, so the
// marked windows over the grabbed area step off the screens for the moment of the grab and
// come back after it, unless their owner moved them meanwhile. The grab waits for the display
// without running the program's events: nothing else of the program (a timer, a command from a
// later start) runs in the middle of a capture.
class TRKeepOutScreenSource : public TRScreenSource {
public:
    // How long the screen gets to show what lay below the windows that stepped aside, counted
    // from the moment they were asked to.
    static constexpr std::chrono::milliseconds settleTime{120};
    // How long the window manager gets to move them.
    static constexpr std::chrono::milliseconds moveTimeout{500};

    // x: where a grab asks whether the windows have left the screens; none only waits settleTime.
    explicit TRKeepOutScreenSource(TRScreenSource& display, TRX11Connection* x = nullptr);

    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override;
    bool hasCompositor() override;
    QString refusal() override;
    // The marked windows step aside for a snapshot as for a grab, without holding the loop.
    void takeSnapshot(SnapshotDone done) override;
    void askPermission(SnapshotDone done) override;
    void releaseSnapshot() override;
    bool readsSnapshots() const override;

private:
    // Moves the marked windows over the area off the screens; their places, to come back to.
    struct Aside;
    std::shared_ptr<Aside> stepAside(const QRect& area);
    static void comeBack(const Aside& aside);

    TRScreenSource& m_display;
    TRX11Connection* m_x;
    bool m_grabbing = false;
};
