#pragma once

#include "platform/TRScreenSource.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <cstddef>
#include <functional>
#include <mutex>

class TRX11Connection;

// The screens of an X server: RandR monitors, pixels of the root window through a shared-memory
// segment (MIT-SHM) that is kept between grabs, since a fresh segment costs page faults on both
// sides, and the pointer through XFixes. Falls back to plain GetImage when shared memory cannot
// be used (a remote display).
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

    // Whether the last grab went through shared memory.
    bool lastGrabUsedSharedMemory() const;
    // Stop using shared memory (as on a remote display).
    void disableSharedMemory();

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
    bool ensureSegment(std::size_t bytes);
    void dropSegment();
    Grab failure(const QString& reason) const;
    // Copies rows of server pixels into the image at the offset.
    static void copyRows(QImage& target, const QPoint& at, const uchar* data, int width, int height,
                         const PixelFormat& format);

    TRX11Connection& m_x;
    const QString m_refusal;
    const ScaleLookup m_scale;

    mutable std::mutex m_mutex;
    bool m_shmChecked = false;
    bool m_shmUsable = false;
    bool m_lastGrabShared = false;
    quint32 m_segment = 0;
    int m_shmId = -1;
    void* m_shmAddress = nullptr;
    std::size_t m_shmSize = 0;
    bool m_xfixesChecked = false;
    bool m_xfixesUsable = false;
};
