#pragma once

#include "foundation/TRError.h"
#include "platform/TRScreenInfo.h"

#include <QImage>
#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

// The pointer as the display shows it.
struct TRCursorImage {
    QImage image; // premultiplied ARGB, one pixel per device pixel
    QPoint hotSpot; // inside the image
    QPoint position; // the hot spot on the desktop, in device pixels
};

// What the display shows: its monitors, their pixels and the pointer. The capture service reads
// the screens through this interface, so its logic runs over a real display server or a fake.
// Safe to call from any thread.
class TRScreenSource {
public:
    struct Grab {
        QImage image; // one pixel per device pixel; null on failure
        TRError error; // why there is no image

        bool ok() const { return !image.isNull(); }
    };

    virtual ~TRScreenSource() = default;

    // The monitors as they are now, the primary one first. Read anew on every call: monitors
    // come and go while the program runs.
    virtual QList<TRScreenInfo> screens() = 0;
    // The pixels of a rectangle of the desktop, in device pixels. Parts outside the desktop are
    // black. Fails (with a reason for the user) rather than returning an image that is not what
    // the screen shows.
    virtual Grab grab(const QRect& area) = 0;
    // The pointer's image and place, or nothing when the display cannot tell.
    virtual std::optional<TRCursorImage> cursor() = 0;
    // Whether a compositing manager blends windows: only then do the clear parts of a window
    // show what lies below it.
    virtual bool hasCompositor() { return true; }
    // Why this session's screen cannot be captured at all, for the user; empty when it can.
    virtual QString refusal() { return {}; }

    // Nothing on failure, else why (the user has not been told yet).
    using SnapshotDone = std::function<void(const std::optional<TRError>& failure)>;
    // Some desktops hand out their pixels only on request, one picture at a time (a Wayland
    // session's portal): a capture then first asks for a picture of the whole desktop, and the
    // grabs that follow read it until releaseSnapshot(). `done` runs on the main thread, once.
    // A display that is read at every grab (X11) answers at once.
    virtual void takeSnapshot(SnapshotDone done) { done(std::nullopt); }
    // Asks the desktop's permission to take pictures again, from a window of ours that has the
    // focus (a desktop shows its question only to the focused program); the picture is dropped.
    virtual void askPermission(SnapshotDone done) { done(std::nullopt); }
    virtual void releaseSnapshot() { }
    // Whether grabs read the snapshot rather than the screens as they are now.
    virtual bool readsSnapshots() const { return false; }
};
