#include "capture/TRWindowShadow.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The blur reaches this far around the window; the shadow lies this much lower than it.
constexpr qreal trShadowBlur = 23;
constexpr qreal trShadowDrop = 9;
constexpr int trShadowAlpha = 140;

// One pass of a box blur of radius r along the rows (or, transposed, the columns) of an
// 8-bit mask, with running sums: three passes come close to a Gaussian blur.
void trBoxBlur(std::vector<quint8>& mask, int width, int height, int radius, bool rows)
{
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    const int step = rows ? 1 : width;
    std::vector<quint8> line(static_cast<std::size_t>(length));
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        quint8* start = mask.data() + (rows ? std::size_t(l) * std::size_t(width) : std::size_t(l));
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = start[std::size_t(i) * std::size_t(step)];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            start[std::size_t(i) * std::size_t(step)] = quint8(sum / span);
            const int leaving = i - radius;
            const int coming = i + radius + 1;
            if (leaving >= 0)
                sum -= line[std::size_t(leaving)];
            if (coming < length)
                sum += line[std::size_t(coming)];
        }
    }
}

} // namespace

QMarginsF TRWindowShadow::margins()
{
    // 14 above and 32 below: 35 to 80.
    return {trShadowBlur, trShadowBlur - trShadowDrop, trShadowBlur, trShadowBlur + trShadowDrop};
}

QImage TRWindowShadow::withShadow(const QImage& window, qreal pixelsPerPoint)
{
    if (window.isNull())
        return window;
    const qreal ppp = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
    const QMarginsF room = margins() * ppp;
    const int left = int(std::lround(room.left()));
    const int top = int(std::lround(room.top()));
    const int drop = int(std::lround(trShadowDrop * ppp));
    const int width = window.width() + left + int(std::lround(room.right()));
    const int height = window.height() + top + int(std::lround(room.bottom()));

    // The shadow: the window's outline, lower than the window, blurred.
    std::vector<quint8> mask(std::size_t(width) * std::size_t(height), 0);
    for (int y = top + drop; y < std::min(height, top + drop + window.height()); ++y)
        std::fill_n(mask.begin() + std::ptrdiff_t(y) * width + left, window.width(), quint8(trShadowAlpha));
    const int radius = std::max(1, int(std::lround(trShadowBlur * ppp / 3)));
    for (int pass = 0; pass < 3; ++pass) {
        trBoxBlur(mask, width, height, radius, true);
        trBoxBlur(mask, width, height, radius, false);
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const quint8* alpha = mask.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, alpha[x]); // black: premultiplied as it is
    }
    result.setColorSpace(window.colorSpace());
    QPainter painter(&result);
    // An opaque window exactly as it was taken; one with clear corners lets the shadow show
    // through them.
    if (!window.hasAlphaChannel())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(left, top, window);
    return result;
}
