#include "recorder/media/TRCastScreenGrabber.h"

extern "C" {
#include <libavutil/time.h>
}

#include <libyuv/convert.h>

#include <algorithm>

TRCastScreenGrabber::TRCastScreenGrabber(std::shared_ptr<TRCastPictures> pictures, int framerate)
    : m_pictures(std::move(pictures))
    , m_framerate(std::max(1, framerate))
{
}

bool TRCastScreenGrabber::open(const QRect& area, const QSize& monitor, const std::atomic<bool>& stop, QString* why)
{
    if (!m_pictures) {
        *why = QStringLiteral("No screen cast was given");
        return false;
    }
    const std::optional<QSize> first = m_pictures->waitForFirst(std::chrono::milliseconds(firstPictureTimeoutMs),
                                                                [&stop] { return stop.load(); });
    if (!first) {
        if (stop.load())
            *why = QStringLiteral("The recording was stopped before the desktop sent a picture");
        else if (m_pictures->ended())
            *why = QStringLiteral("The desktop ended the screen cast before its first picture: %1")
                       .arg(m_pictures->endReason());
        else
            *why = QStringLiteral("The desktop sent no picture of the screen");
        return false;
    }
    m_frameSize = *first;
    m_crop = TRCastPictures::cropInFrame(area, monitor.isEmpty() ? m_frameSize : monitor, m_frameSize);
    if (m_crop.isEmpty()) {
        *why = QStringLiteral("The recorded area is not on the screen the desktop shares");
        return false;
    }
    return true;
}

bool TRCastScreenGrabber::grab(const std::atomic<bool>& stop, std::int64_t* at)
{
    // One picture per frame of the recording, on the clock's own beat: a late tick takes the
    // next place at once, so the beat never drifts.
    const std::int64_t now = av_gettime();
    if (m_tick < 0)
        m_first = now;
    ++m_tick;
    const std::int64_t due = m_first + av_rescale(m_tick, 1000000, m_framerate);
    while (!stop.load() && !m_pictures->ended()) {
        const std::int64_t wait = due - av_gettime();
        if (wait <= 0) {
            *at = due;
            return true;
        }
        // Short sleeps, so a stop or the cast's end is seen within a few milliseconds.
        av_usleep(unsigned(std::min<std::int64_t>(wait, 5000)));
    }
    return false;
}

trff::Frame TRCastScreenGrabber::picture()
{
    trff::Frame frame;
    bool unchanged = false;
    m_pictures->withNewest([&](const TRCastPictures::Picture& newest) {
        if (m_last && newest.number == m_lastNumber) {
            unchanged = true;
            return;
        }
        // A frame of another size (the desktop changed the monitor's mode) is left out: the
        // movie keeps its size and shows the last picture until frames of its size come again.
        if (newest.size != m_frameSize) {
            unchanged = m_last != nullptr;
            return;
        }
        frame = convert(newest);
        if (frame)
            m_lastNumber = newest.number;
    });
    if (unchanged)
        return trff::Frame(av_frame_clone(m_last.get()));
    if (!frame)
        return {};
    m_last.reset(av_frame_clone(frame.get()));
    return frame;
}

trff::Frame TRCastScreenGrabber::convert(const TRCastPictures::Picture& source) const
{
    trff::Frame frame(av_frame_alloc());
    if (!frame)
        return {};
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_crop.width();
    frame->height = m_crop.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    const int bytes = TRCastPictures::bytesPerPixel(source.layout);
    const unsigned char* origin
        = source.data + std::size_t(m_crop.y()) * std::size_t(source.stride) + std::size_t(m_crop.x()) * bytes;
    uint8_t* const y = frame->data[0];
    uint8_t* const u = frame->data[1];
    uint8_t* const v = frame->data[2];
    const int ys = frame->linesize[0];
    const int us = frame->linesize[1];
    const int vs = frame->linesize[2];
    const int w = m_crop.width();
    const int h = m_crop.height();
    // libyuv names formats by the word a little-endian CPU reads: its "ARGB" is B, G, R, A in
    // memory, "ABGR" is R, G, B, A, "RGB24" is B, G, R and "RAW" is R, G, B. Limited-range BT.601,
    // as the X road converts.
    int converted = -1;
    switch (source.layout) {
    case TRCastPictures::Layout::BGRX:
    case TRCastPictures::Layout::BGRA:
        converted = libyuv::ARGBToI420(origin, source.stride, y, ys, u, us, v, vs, w, h);
        break;
    case TRCastPictures::Layout::RGBX:
    case TRCastPictures::Layout::RGBA:
        converted = libyuv::ABGRToI420(origin, source.stride, y, ys, u, us, v, vs, w, h);
        break;
    case TRCastPictures::Layout::BGR:
        converted = libyuv::RGB24ToI420(origin, source.stride, y, ys, u, us, v, vs, w, h);
        break;
    case TRCastPictures::Layout::RGB:
        converted = libyuv::RAWToI420(origin, source.stride, y, ys, u, us, v, vs, w, h);
        break;
    }
    return converted == 0 ? std::move(frame) : trff::Frame{};
}
