#include "platform/TRX11ScreenSource.h"

#include "foundation/TRStrings.h"
#include "platform/TRCompositorWatch.h"
#include "platform/TRMappedImage.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace TRX11ScreenSourceDetail {

QString atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    TRX11Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QRect rootRect(xcb_connection_t* c, xcb_window_t root)
{
    TRX11Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
    if (!reply)
        return {};
    return QRect(0, 0, reply->width, reply->height);
}

} // namespace TRX11ScreenSourceDetail

using namespace TRX11ScreenSourceDetail;

TRX11ScreenSource::TRX11ScreenSource(TRX11Connection& x, QString refusal, ScaleLookup scale)
    : m_x(x)
    , m_refusal(std::move(refusal))
    , m_scale(scale ? std::move(scale) : ScaleLookup(&toolkitScale))
    , m_segments(x)
{
}

TRX11ScreenSource::~TRX11ScreenSource()
{
    std::lock_guard lock(m_mutex);
    if (m_upkeep) {
        m_upkeep->cancel(m_letGoTimer);
        m_upkeep->cancel(m_prepareTimer);
    }
}

void TRX11ScreenSource::keepSegmentWhileCapturing(TRScheduler& scheduler, std::chrono::milliseconds quiet)
{
    std::lock_guard lock(m_mutex);
    m_upkeep = &scheduler;
    m_quiet = quiet;
}

void TRX11ScreenSource::scheduleUpkeep(bool madeNoSegment)
{
    if (!m_upkeep)
        return;
    m_upkeep->cancel(m_letGoTimer);
    m_letGoTimer = m_upkeep->singleShot(m_quiet, [this] { m_segments.letGoWhenUnused(); });
    if (!madeNoSegment)
        m_upkeep->cancel(m_prepareTimer); // this grab found or made the segment itself
    else if (!m_upkeep->isActive(m_prepareTimer))
        m_prepareTimer = m_upkeep->singleShot(segmentDelay, [this] { prepare(); });
}

qreal TRX11ScreenSource::toolkitScale(const QString& monitorName)
{
    static std::mutex mutex;
    static QHash<QString, qreal> known;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        QHash<QString, qreal> now;
        for (QScreen* screen : QGuiApplication::screens())
            now.insert(screen->name(), screen->devicePixelRatio());
        std::lock_guard lock(mutex);
        known = now;
    }
    std::lock_guard lock(mutex);
    return std::max<qreal>(1.0, known.value(monitorName, 1.0));
}

QList<TRScreenInfo> TRX11ScreenSource::screens()
{
    QList<TRScreenInfo> result;
    if (!m_x.isOpen())
        return result;
    xcb_connection_t* c = m_x.connection();
    TRX11Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, m_x.root(), 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* monitor = it.data;
            TRScreenInfo info;
            info.number = monitor->name;
            info.name = atomName(c, monitor->name);
            info.geometry = QRect(monitor->x, monitor->y, monitor->width, monitor->height);
            info.primary = monitor->primary;
            info.devicePixelRatio = std::max<qreal>(1.0, m_scale(info.name));
            result.append(info);
        }
    }
    if (result.isEmpty()) {
        // No RandR: the root window is the one screen.
        TRScreenInfo info;
        info.number = m_x.root();
        info.name = QStringLiteral("root");
        info.geometry = rootRect(c, m_x.root());
        info.primary = true;
        info.devicePixelRatio = std::max<qreal>(1.0, m_scale(info.name));
        if (!info.geometry.isEmpty())
            result.append(info);
    }
    std::stable_partition(result.begin(), result.end(), [](const TRScreenInfo& s) { return s.primary; });
    return result;
}

TRScreenSource::Grab TRX11ScreenSource::failure(const QString& reason) const
{
    Grab grab;
    grab.error.domain = QStringLiteral("TRScreenCapture");
    grab.error.code = 1;
    grab.error.description = reason;
    return grab;
}

TRX11ScreenSource::PixelFormat TRX11ScreenSource::pixelFormat() const
{
    PixelFormat result;
    const xcb_setup_t* setup = xcb_get_setup(m_x.connection());
    const xcb_screen_t* screen = m_x.screen();
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return result;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth) {
            result.bitsPerPixel = it.data->bits_per_pixel;
            result.scanlinePad = it.data->scanline_pad;
        }
    }
    const xcb_visualtype_t* visual = nullptr;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem > 0 && !visual; xcb_depth_next(&depth)) {
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                visual = v.data;
                break;
            }
        }
    }
    if (!visual)
        return result;
    if (result.bitsPerPixel == 32 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00
        && visual->blue_mask == 0xff)
        result.format = QImage::Format_RGB32;
    else if (result.bitsPerPixel == 16 && visual->red_mask == 0xf800 && visual->green_mask == 0x7e0
             && visual->blue_mask == 0x1f)
        result.format = QImage::Format_RGB16;
    return result;
}

void TRX11ScreenSource::disableSharedMemory()
{
    m_segments.disable();
}

int TRX11ScreenSource::sharedSegmentCount() const
{
    return m_segments.count();
}

bool TRX11ScreenSource::lastGrabUsedSharedMemory() const
{
    std::lock_guard lock(m_mutex);
    return m_lastGrabShared;
}

qsizetype TRX11ScreenSource::bytesPerLine(int width, const PixelFormat& format)
{
    return ((qsizetype(width) * format.bitsPerPixel + format.scanlinePad - 1) / format.scanlinePad)
           * (format.scanlinePad / 8);
}

void TRX11ScreenSource::copyRows(QImage& target, const QPoint& at, const uchar* data, int width, int height,
                                 const PixelFormat& format)
{
    const qsizetype sourceStride = bytesPerLine(width, format);
    const int bytesPerPixel = format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uchar* from = data + y * sourceStride;
        uchar* to = target.scanLine(at.y() + y) + at.x() * bytesPerPixel;
        if (format.format == QImage::Format_RGB32) {
            // The server leaves the unused top byte undefined; the image wants it opaque.
            const auto* in = reinterpret_cast<const quint32*>(from);
            auto* out = reinterpret_cast<quint32*>(to);
            for (int x = 0; x < width; ++x)
                out[x] = in[x] | 0xff000000u;
        } else {
            std::memcpy(to, from, std::size_t(width) * bytesPerPixel);
        }
    }
}

bool TRX11ScreenSource::grabShared(const QRect& part, const TRX11SharedSegments::Lease& lease)
{
    xcb_connection_t* c = m_x.connection();
    xcb_generic_error_t* rawError = nullptr;
    TRX11Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, m_x.root(), int16_t(part.x()), int16_t(part.y()), uint16_t(part.width()),
                          uint16_t(part.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, lease.id, 0),
        &rawError));
    TRX11Reply<xcb_generic_error_t> error(rawError);
    return reply != nullptr;
}

void TRX11ScreenSource::prepare()
{
    if (!m_refusal.isEmpty() || !m_x.isOpen())
        return;
    std::lock_guard lock(m_mutex);
    scheduleUpkeep(false);
    const PixelFormat format = pixelFormat();
    const QRect root = rootRect(m_x.connection(), m_x.root());
    if (format.format == QImage::Format_Invalid || root.isEmpty())
        return;
    const auto lease = m_segments.acquire(std::size_t(bytesPerLine(root.width(), format)) * root.height(), true);
    if (!lease)
        return;
    // The server writes every page once: its side of the mapping is in place too.
    grabShared(root, *lease);
    m_segments.release(*lease);
}

TRScreenSource::Grab TRX11ScreenSource::grab(const QRect& area)
{
    if (!m_refusal.isEmpty())
        return failure(m_refusal);
    if (!m_x.isOpen())
        return failure(m_x.error());
    if (area.isEmpty())
        return failure(QStringLiteral("An empty area cannot be captured."));
    const PixelFormat format = pixelFormat();
    if (format.format == QImage::Format_Invalid)
        return failure(
            QStringLiteral("The display's pixel format is not supported (depth %1).").arg(m_x.screen()->root_depth));

    xcb_connection_t* c = m_x.connection();
    const QRect part = area.intersected(rootRect(c, m_x.root()));
    const QPoint at = part.topLeft() - area.topLeft();
    const qsizetype stride = bytesPerLine(part.width(), format);
    const std::size_t bytes = std::size_t(stride) * std::size_t(std::max(0, part.height()));

    std::lock_guard lock(m_mutex);
    m_lastGrabShared = false;
    // Without a segment kept, this grab makes no screen-sized one: strips are quicker than its faults.
    const bool withoutSegment = m_upkeep && m_segments.count() == 0 && m_segments.usable();
    scheduleUpkeep(withoutSegment);
    const auto lease = part.isEmpty() || withoutSegment ? std::nullopt : m_segments.acquire(bytes);
    if (lease && grabShared(part, *lease)) {
        m_lastGrabShared = true;
        // A picture that fills most of its segment is handed out over it; a smaller one is copied
        // out, so that a small picture kept for long does not hold a screen-sized segment.
        if (part == area && bytes * 2 >= lease->size) {
            QImage image = m_segments.wrap(*lease, part.size(), stride, format.format);
            if (!image.isNull()) {
                if (format.format == QImage::Format_RGB32)
                    copyRows(image, QPoint(0, 0), image.constBits(), part.width(), part.height(), format);
                return Grab{image, {}};
            }
            return failure(QStringLiteral("Not enough memory for an image of %1 × %2 pixels.")
                               .arg(area.width())
                               .arg(area.height()));
        }
        QImage image(area.size(), format.format);
        if (!image.isNull()) {
            if (part != area)
                image.fill(Qt::black);
            copyRows(image, at, lease->data, part.width(), part.height(), format);
        }
        m_segments.release(*lease);
        if (image.isNull())
            return failure(QStringLiteral("Not enough memory for an image of %1 × %2 pixels.")
                               .arg(area.width())
                               .arg(area.height()));
        return Grab{image, {}};
    }
    if (lease)
        m_segments.release(*lease);

    QImage image = TRMappedImage::make(area.size(), format.format);
    if (image.isNull())
        return failure(
            QStringLiteral("Not enough memory for an image of %1 × %2 pixels.").arg(area.width()).arg(area.height()));
    if (part != area)
        image.fill(Qt::black);
    if (part.isEmpty())
        return Grab{image, {}};
    if (withoutSegment && grabThroughSmallSegment(image, at, part, format))
        return Grab{image, {}};
    const QString error = grabThroughConnection(image, at, part, format);
    if (!error.isEmpty())
        return failure(TRStrings::format(QStringLiteral("ScreenCapture"), QStringLiteral("GrabFailed"), {error}));
    return Grab{image, {}};
}

bool TRX11ScreenSource::grabThroughSmallSegment(QImage& image, const QPoint& at, const QRect& part,
                                                const PixelFormat& format)
{
    // Two halves: the server writes the next strip into one while the last is copied out of the other.
    constexpr std::size_t halfBytes = 256 * 1024;
    const qsizetype stride = bytesPerLine(part.width(), format);
    if (stride > qsizetype(halfBytes))
        return false;
    const auto lease = m_segments.acquire(2 * halfBytes, true);
    if (!lease)
        return false;
    xcb_connection_t* c = m_x.connection();
    const int stripRows = int(std::min<qsizetype>(qsizetype(halfBytes) / stride, part.height()));
    const int strips = (part.height() + stripRows - 1) / stripRows;
    const auto request = [&](int strip) {
        const int top = strip * stripRows;
        return xcb_shm_get_image(c, m_x.root(), int16_t(part.x()), int16_t(part.y() + top), uint16_t(part.width()),
                                 uint16_t(std::min(stripRows, part.height() - top)), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                 lease->id, uint32_t(std::size_t(strip % 2) * halfBytes));
    };
    bool complete = true;
    xcb_shm_get_image_cookie_t next = request(0);
    // Fresh memory is dear under a hypervisor: the image's pages are made on another thread while
    // the server writes the first strips (a strip copied first simply makes its own).
    uchar* pixels = image.bits();
    const std::size_t imageBytes = std::size_t(image.sizeInBytes());
    std::thread populate([pixels, imageBytes] { madvise(pixels, imageBytes, MADV_POPULATE_WRITE); });
    for (int strip = 0; strip < strips; ++strip) {
        const xcb_shm_get_image_cookie_t current = next;
        // The other half was copied out in the last round.
        if (strip + 1 < strips)
            next = request(strip + 1);
        xcb_generic_error_t* rawError = nullptr;
        TRX11Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(c, current, &rawError));
        TRX11Reply<xcb_generic_error_t> error(rawError);
        complete = complete && reply != nullptr;
        if (complete)
            copyRows(image, at + QPoint(0, strip * stripRows), lease->data + std::size_t(strip % 2) * halfBytes,
                     part.width(), std::min(stripRows, part.height() - strip * stripRows), format);
    }
    populate.join();
    m_segments.release(*lease);
    return complete;
}

QString TRX11ScreenSource::grabThroughConnection(QImage& image, const QPoint& at, const QRect& part,
                                                 const PixelFormat& format)
{
    // Strips of under 128 KiB: the allocator then reuses one block for every reply instead of
    // mapping (and faulting in) fresh memory for each; many requests in flight keep the server busy.
    constexpr qsizetype stripBytes = 120 * 1024;
    constexpr int inFlight = 64;
    xcb_connection_t* c = m_x.connection();
    const int stripRows = int(std::clamp<qsizetype>(stripBytes / bytesPerLine(part.width(), format), 1, part.height()));
    const int strips = (part.height() + stripRows - 1) / stripRows;
    std::vector<xcb_get_image_cookie_t> cookies(std::size_t(strips), xcb_get_image_cookie_t{});
    const auto request = [&](int strip) {
        const int top = part.y() + strip * stripRows;
        const int rows = std::min(stripRows, part.bottom() + 1 - top);
        cookies[std::size_t(strip)] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x.root(), int16_t(part.x()),
                                                    int16_t(top), uint16_t(part.width()), uint16_t(rows), ~0u);
    };
    for (int strip = 0; strip < std::min(inFlight, strips); ++strip)
        request(strip);
    QString error;
    for (int strip = 0; strip < strips; ++strip) {
        if (strip + inFlight < strips)
            request(strip + inFlight);
        xcb_generic_error_t* rawError = nullptr;
        TRX11Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookies[std::size_t(strip)], &rawError));
        TRX11Reply<xcb_generic_error_t> replyError(rawError);
        if (!error.isEmpty())
            continue; // the rest of the replies are read all the same
        const int rows = std::min(stripRows, part.height() - strip * stripRows);
        if (!reply)
            error = QStringLiteral("X error %1").arg(replyError ? replyError->error_code : 0);
        else if (qsizetype(xcb_get_image_data_length(reply.get())) < bytesPerLine(part.width(), format) * rows)
            error = QStringLiteral("short reply");
        else
            copyRows(image, at + QPoint(0, strip * stripRows), xcb_get_image_data(reply.get()), part.width(), rows,
                     format);
    }
    return error;
}

std::optional<TRCursorImage> TRX11ScreenSource::cursor()
{
    if (!m_refusal.isEmpty() || !m_x.isOpen())
        return std::nullopt;
    xcb_connection_t* c = m_x.connection();
    {
        std::lock_guard lock(m_mutex);
        if (!m_xfixesChecked) {
            m_xfixesChecked = true;
            TRX11Reply<xcb_xfixes_query_version_reply_t> version(
                xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
            m_xfixesUsable = version && version->major_version >= 1;
        }
        if (!m_xfixesUsable)
            return std::nullopt;
    }
    TRX11Reply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0)
        return std::nullopt;
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), pixels + y * image.width(), std::size_t(image.width()) * 4);
    TRCursorImage cursor;
    cursor.image = image;
    cursor.hotSpot = QPoint(reply->xhot, reply->yhot);
    cursor.position = QPoint(reply->x, reply->y);
    return cursor;
}

bool TRX11ScreenSource::hasCompositor()
{
    return TRCompositorWatch::compositingManagerRuns(m_x);
}
