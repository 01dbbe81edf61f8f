#pragma once

#include "platform/TRScreenSource.h"

#include <QImage>
#include <QRect>

#include <mutex>

class TRDesktopPortal;

// The screens of a Wayland session. Its X server for older programs (XWayland) tells where the
// monitors are, but shows only its own windows: the pixels come from the desktop portal's
// Screenshot, one picture of the whole desktop per capture (takeSnapshot()), which the grabs
// that follow cut up. Each monitor's part of the picture is given at that monitor's size in
// device pixels, whatever scale the desktop drew the picture at. The pointer is not known.
class TRWaylandScreenSource final : public TRScreenSource {
public:
    // Error codes of the domain "TRDesktopPortal": how a picture was not had.
    enum Failure {
        cancelled = 1, // the user dismissed the desktop's question
        refused = 2, // the desktop said no
        unanswered = 3, // no answer came in time
        failed = 4, // the call or its picture failed
        missing = 5, // no portal, or one without Screenshot
        noPicture = 6, // a grab without a snapshot
    };
    static inline const QString errorDomain = QStringLiteral("TRDesktopPortal");

    // monitors: the session's X server, for screens() only.
    TRWaylandScreenSource(TRScreenSource& monitors, TRDesktopPortal& portal);

    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override { return std::nullopt; }
    bool hasCompositor() override { return true; }
    QString refusal() override;

    void takeSnapshot(SnapshotDone done) override;
    void askPermission(SnapshotDone done) override;
    void releaseSnapshot() override;
    bool readsSnapshots() const override { return true; }

    // What the picture of the whole desktop shows of the area (device pixels of the desktop whose
    // monitors make up `desktop`): the part of the picture it covers, at the area's size.
    static QImage cut(const QImage& picture, const QRect& desktop, const QRect& area);
    // The user's text of a failure of the portal, by the answer's outcome.
    static TRError failure(int outcome, const QString& problem);

private:
    void shoot(std::chrono::milliseconds timeout, bool keep, SnapshotDone done);

    TRScreenSource& m_monitors;
    TRDesktopPortal& m_portal;
    std::mutex m_mutex;
    QImage m_picture;
    QRect m_desktop;
};
