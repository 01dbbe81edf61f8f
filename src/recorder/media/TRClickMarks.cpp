#include "recorder/media/TRClickMarks.h"

#include <algorithm>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr std::int64_t stillPressed = std::numeric_limits<std::int64_t>::max();
// A press long over is dropped when the next one comes.
constexpr std::int64_t forgottenAfter = 10'000'000;

// The ring's yellow (255, 214, 0) in limited-range BT.601, as the pictures are encoded.
constexpr double ringY = 189;
constexpr double ringU = 28;
constexpr double ringV = 161;
// The ring itself nearly hides what lies below; the disc inside it lets it show.
constexpr double ringOpacity = 0.9;
constexpr double discOpacity = 0.3;

// How much of the mark covers a point at that distance from its centre.
double coverage(double distance)
{
    const double outer = TRClickMarks::outerRadius;
    const double inner = outer - TRClickMarks::ringWidth;
    if (distance > outer)
        return 0;
    return distance >= inner ? ringOpacity : discOpacity;
}

void blend(std::uint8_t& sample, double value, double opacity)
{
    sample = std::uint8_t(std::lround(sample * (1 - opacity) + value * opacity));
}
} // namespace

void TRClickMarks::press(int button, std::int64_t at, const QPoint& where)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_marks,
                  [at](const Mark& mark) { return mark.released != stillPressed && mark.released < at - forgottenAfter; });
    m_marks.push_back(Mark{button, at, stillPressed, where});
}

void TRClickMarks::release(int button, std::int64_t at)
{
    std::lock_guard lock(m_mutex);
    for (Mark& mark : m_marks)
        if (mark.button == button && mark.released == stillPressed)
            mark.released = at;
}

std::vector<QPoint> TRClickMarks::marksAt(std::int64_t at) const
{
    std::lock_guard lock(m_mutex);
    std::vector<QPoint> shown;
    for (const Mark& mark : m_marks)
        if (at >= mark.pressed && (mark.released == stillPressed || at < std::max(mark.released, mark.pressed + shortestMark)))
            shown.push_back(mark.where);
    return shown;
}

void TRClickMarks::drawOn(AVFrame& picture, std::int64_t at) const
{
    for (const QPoint& centre : marksAt(at)) {
        const int left = std::max(0, centre.x() - outerRadius);
        const int right = std::min(picture.width - 1, centre.x() + outerRadius);
        const int top = std::max(0, centre.y() - outerRadius);
        const int bottom = std::min(picture.height - 1, centre.y() + outerRadius);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double opacity = coverage(std::hypot(x - centre.x(), y - centre.y()));
                if (opacity > 0)
                    blend(picture.data[0][y * picture.linesize[0] + x], ringY, opacity);
            }
        // Colour at half the resolution: each sample stands for the middle of its two by two pixels.
        for (int y = top / 2; y <= bottom / 2; ++y)
            for (int x = left / 2; x <= right / 2; ++x) {
                const double opacity = coverage(std::hypot(2 * x + 0.5 - centre.x(), 2 * y + 0.5 - centre.y()));
                if (opacity <= 0)
                    continue;
                blend(picture.data[1][y * picture.linesize[1] + x], ringU, opacity);
                blend(picture.data[2][y * picture.linesize[2] + x], ringV, opacity);
            }
    }
}
