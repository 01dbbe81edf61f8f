#pragma once

#include "foundation/TRScheduler.h"
#include "platform/TRScreenSource.h"
#include "platform/TRX11SharedSegments.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>

class TRX11Connection;

// The screens of an X server: RandR monitors, pixels of the root window through shared-memory
// segments (MIT-SHM, TRX11SharedSegments) kept between grabs, and the pointer through XFixes. A
// grab that fills most of its segment is handed out over the segment itself, without a copy.
// Falls back to plain GetImage when shared memory cannot be used (a remote display).
class TRX11ScreenSource final : public TRScreenSource {
public:
    // The backing scale factor of a monitor, by its name.
    using ScaleLookup = std::function<qreal(const QString& monitorName)>;

    // refusal: when not empty, every grab fails with this text (a session whose X server does
    // not show the desktop). scale: defaults to the toolkit's ratio of the monitor.
    explicit TRX11ScreenSource(TRX11Connection& x, QString refusal = {}, ScaleLookup scale = {});
    ~TRX11ScreenSource() override;

    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override;
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    bool hasCompositor() override;
    QString refusal() override { return m_refusal; }

    // Makes the segment of a picture of the whole desktop and has the server fill it once, so
    // that the first capture finds the pages on both sides in place, as every later one does.
    // Takes a few tens of milliseconds at 4K: call it off the start-up's critical path.
    void prepare();
    // From now on the segment is kept only while captures come. A grab that finds none goes
    // through a small segment strip by strip into an image of its own (cheaper than a fresh screen-sized
    // segment, whose every page faults on both sides); the screen-sized one is made ready shortly
    // after, for the grabs that follow, and let go once `quiet` has passed without a grab. A
    // waiting program then holds no capture memory.
    void keepSegmentWhileCapturing(TRScheduler& scheduler, std::chrono::milliseconds quiet);
    // How long after a grab without a segment the segment is made ready.
    static constexpr std::chrono::milliseconds segmentDelay{500};

    // Whether the last grab went through shared memory.
    bool lastGrabUsedSharedMemory() const;
    // Stop using shared memory (as on a remote display).
    void disableSharedMemory();
    // Shared-memory segments in existence (for tests and benchmarks).
    int sharedSegmentCount() const;

    // The toolkit's device-pixel ratio of the monitor of that name. Read on the main thread and
    // remembered for other threads; 1 when the toolkit does not know the monitor.
    static qreal toolkitScale(const QString& monitorName);

private:
    struct PixelFormat {
        QImage::Format format = QImage::Format_Invalid;
        int bitsPerPixel = 0;
        int scanlinePad = 32;
    };

    PixelFormat pixelFormat() const;
    static qsizetype bytesPerLine(int width, const PixelFormat& format);
    // Pixels of the part into a lent segment; false when the server did not answer.
    bool grabShared(const QRect& part, const TRX11SharedSegments::Lease& lease);
    // Pixels of the part through a small segment, a strip at a time, into the image at the
    // offset: a screen's worth costs the pages of the strips, not a screen-sized segment's. False
    // when no segment could be had or the server did not answer.
    bool grabThroughSmallSegment(QImage& image, const QPoint& at, const QRect& part, const PixelFormat& format);
    // Pixels of the part through the connection into the image at the offset; the error's text
    // when the server did not answer.
    QString grabThroughConnection(QImage& image, const QPoint& at, const QRect& part, const PixelFormat& format);
    // After a grab (or the segment's preparation): the segment's upkeep timers. Under m_mutex.
    void scheduleUpkeep(bool madeNoSegment);
    Grab failure(const QString& reason) const;
    // Copies rows of server pixels into the image at the offset.
    static void copyRows(QImage& target, const QPoint& at, const uchar* data, int width, int height,
                         const PixelFormat& format);

    TRX11Connection& m_x;
    const QString m_refusal;
    const ScaleLookup m_scale;

    TRX11SharedSegments m_segments;
    mutable std::mutex m_mutex;
    bool m_lastGrabShared = false;
    bool m_xfixesChecked = false;
    bool m_xfixesUsable = false;
    TRScheduler* m_upkeep = nullptr;
    std::chrono::milliseconds m_quiet{0};
    TRScheduler::TimerId m_letGoTimer = 0;
    TRScheduler::TimerId m_prepareTimer = 0;
};
