#include "capture/TRFrozenDesktop.h"

#include "capture/DSCaptureData.h"
#include "foundation/TRGeometry.h"
#include "image/TRImage.h"
#include "image/TRPngEncoder.h"

#include <QPainter>

#include <algorithm>
#include <atomic>

namespace TRFrozenDesktopDetail {

// Failures to make the magnifier picture in a row, for the whole process.
std::atomic<int> magnifierFailures{0};

constexpr int magnifierSize = 120;
constexpr int magnifierSourceSize = 15;

} // namespace TRFrozenDesktopDetail

using namespace TRFrozenDesktopDetail;

void TRFrozenDesktop::store(TRDesktopGeometry::Desktop d, const GrabScreen& grab)
{
    if (d.screens.isEmpty())
        return;
    if (d.screens.size() > 10)
        d.screens = d.screens.mid(0, 10);
    float minX = 2147483648.0f;
    float minY = 2147483648.0f;
    for (const TRScreenInfo& screen : d.screens) {
        const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
        minX = std::min(minX, float(frame.x()));
        minY = std::min(minY, float(frame.y()));
    }
    float unionWidth = 0;
    float unionHeight = 0;
    for (const TRScreenInfo& screen : d.screens) {
        const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
        unionWidth = std::max(unionWidth, float(frame.x() + frame.width() - minX));
        unionHeight = std::max(unionHeight, float(frame.y() + frame.height() - minY));
    }
    const double s = TRDesktopGeometry::largestFactor(d);
    auto data = DSCaptureData::data();
    std::shared_ptr<TRImage> stored;
    if (d.screens.size() >= 2) {
        QImage composed(QSizeF(unionWidth * s, unionHeight * s).toSize(), QImage::Format_RGB32);
        if (composed.isNull())
            return;
        composed.fill(Qt::black);
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const TRScreenInfo& screen : d.screens) {
            const QImage pixels = grab(screen);
            if (pixels.isNull())
                return;
            const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
            // Placed as in the desktop, whose bottom-left corner is the picture's.
            const QRectF place(frame.x() - minX, frame.y() - minY, frame.width(), frame.height());
            const QRectF top = TRGeometry::flipped(place, unionHeight);
            painter.drawImage(QRectF(top.x() * s, top.y() * s, top.width() * s, top.height() * s), pixels);
        }
        painter.end();
        stored = std::make_shared<TRImage>(composed, QSizeF(unionWidth, unionHeight));
    } else {
        const QImage raw = grab(d.screens.first());
        if (raw.isNull())
            return;
        data->addimageRef(raw);
        // Data kept in memory for the selection, never a file: the quickest level does.
        data->addCaptureData(TRPngEncoder::encode(raw, 0, 1));
        const QSizeF size = QSizeF(TRDesktopGeometry::desktopDeviceRect(d).size()) / s;
        if (s > 1.0 || data->count() == 0)
            stored = std::make_shared<TRImage>(raw, size);
        else
            stored = std::make_shared<TRImage>(data->imageAtIndex(0), size);
    }
    std::lock_guard lock(m_mutex);
    m_picture = stored;
    m_captureData = data;
}

void TRFrozenDesktop::setStored(std::shared_ptr<TRImage> image)
{
    std::lock_guard lock(m_mutex);
    m_picture = std::move(image);
}

std::shared_ptr<TRImage> TRFrozenDesktop::stored() const
{
    std::lock_guard lock(m_mutex);
    return m_picture;
}

std::shared_ptr<DSCaptureData> TRFrozenDesktop::captureData() const
{
    std::lock_guard lock(m_mutex);
    return m_captureData;
}

bool TRFrozenDesktop::storeScaledArea(int x, int y)
{
    std::lock_guard lock(m_mutex);
    for (;;) {
        if (m_magni.isNull())
            m_magni = QImage(magnifierSize, magnifierSize, QImage::Format_RGB32);
        if (!m_magni.isNull())
            break;
        // Fewer than four failures before this one: try again at once.
        if (magnifierFailures.fetch_add(1) + 1 < 5) {
            m_color = QColor();
            continue;
        }
        return false;
    }
    m_magni.fill(QColor::fromRgbF(244 / 255.0, 244 / 255.0, 244 / 255.0));
    if (m_picture && !m_picture->bitmap().isNull()) {
        // The 15-point square around the pointer, each point an 8 × 8 block; no smoothing.
        QImage source = m_picture->bitmap();
        const double s = double(source.width()) / m_picture->size().width();
        source.setDevicePixelRatio(1.0);
        const QRectF square = TRGeometry::flipped(QRectF(x - 7, y - 7, magnifierSourceSize, magnifierSourceSize),
                                                  m_picture->size().height());
        const QRectF wanted(square.x() * s, square.y() * s, square.width() * s, square.height() * s);
        const QRectF available = wanted.intersected(QRectF(source.rect()));
        if (!available.isEmpty()) {
            const double k = magnifierSize / wanted.width();
            const QRectF target((available.x() - wanted.x()) * k, (available.y() - wanted.y()) * k,
                                available.width() * k, available.height() * k);
            QPainter painter(&m_magni);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, source, available);
        }
    }
    const int c = int(double(m_magni.width()) / magnifierSize * 60);
    m_color = m_magni.pixelColor(c, c);
    magnifierFailures = 0;
    return true;
}

QImage TRFrozenDesktop::scaledArea() const
{
    std::lock_guard lock(m_mutex);
    return m_magni;
}

QColor TRFrozenDesktop::color() const
{
    std::lock_guard lock(m_mutex);
    return m_color;
}

void TRFrozenDesktop::release()
{
    std::lock_guard lock(m_mutex);
    m_picture.reset();
    m_captureData.reset();
    m_magni = QImage();
    m_color = QColor();
}
