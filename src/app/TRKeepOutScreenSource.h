#pragma once

#include "platform/TRScreenSource.h"

#include <chrono>
#include <memory>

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
    bool m_grabbing = false;
};
