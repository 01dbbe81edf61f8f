#include "recorder/media/TRX11ScreenGrabber.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <libyuv/convert.h>

namespace {
// Threads of swscale's conversion of screens that are not 32 bits deep.
constexpr int scalerThreads = 4;

// The 32-bit screens X servers run at: libyuv converts them on one thread in a fraction of the
// time swscale takes on four (the conversion is a third of a recording's CPU otherwise).
bool convertsWithLibyuv(AVPixelFormat format)
{
    return format == AV_PIX_FMT_BGR0 || format == AV_PIX_FMT_BGRA;
}

// An empty picture of the encoder's format; null when there is no memory for it.
trff::Frame x11EncoderPicture(int width, int height)
{
    trff::Frame frame(av_frame_alloc());
    if (!frame)
        return {};
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    return frame;
}
} // namespace

trff::Frame TRX11ScreenGrabber::convertedFromBgra(const std::uint8_t* pixels, int stride, int width, int height)
{
    trff::Frame frame = x11EncoderPicture(width, height);
    if (!frame)
        return {};
    // libyuv's "ARGB" is FFmpeg's BGRA: blue first in memory. Limited-range BT.601, as swscale.
    const int converted = libyuv::ARGBToI420(pixels, stride, frame->data[0], frame->linesize[0], frame->data[1],
                                             frame->linesize[1], frame->data[2], frame->linesize[2], width, height);
    return converted == 0 ? std::move(frame) : trff::Frame{};
}

bool TRX11ScreenGrabber::open(const QString& display, const QRect& area, int framerate, bool drawCursor, QString* why)
{
    m_width = area.width();
    m_height = area.height();
    const AVInputFormat* grabber = av_find_input_format("x11grab");
    if (!grabber) {
        *why = QStringLiteral("The screen grabber of FFmpeg is missing");
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "video_size", QStringLiteral("%1x%2").arg(m_width).arg(m_height).toUtf8().constData(), 0);
    av_dict_set_int(&options, "framerate", framerate, 0);
    av_dict_set_int(&options, "draw_mouse", drawCursor ? 1 : 0, 0);
    const QByteArray url = QStringLiteral("%1+%2,%3").arg(display).arg(area.x()).arg(area.y()).toUtf8();
    AVFormatContext* input = nullptr;
    int result = avformat_open_input(&input, url.constData(), grabber, &options);
    av_dict_free(&options);
    if (result < 0) {
        *why = QStringLiteral("The screen cannot be recorded: %1").arg(trff::errorText(result));
        return false;
    }
    m_input.reset(input);
    if (m_input->nb_streams < 1) {
        *why = QStringLiteral("The screen grabber gave no picture");
        return false;
    }
    const AVStream* source = m_input->streams[0];
    m_sourceFormat = AVPixelFormat(source->codecpar->format);
    m_inputTimeBase = source->time_base;
    // Other depths: the conversion of a large screen takes as long as its encoding, so it runs in
    // slices on several threads.
    if (!convertsWithLibyuv(m_sourceFormat))
        m_scaler.reset(sws_alloc_context());
    if (m_scaler) {
        av_opt_set_int(m_scaler.get(), "srcw", m_width, 0);
        av_opt_set_int(m_scaler.get(), "srch", m_height, 0);
        av_opt_set_int(m_scaler.get(), "src_format", m_sourceFormat, 0);
        av_opt_set_int(m_scaler.get(), "dstw", m_width, 0);
        av_opt_set_int(m_scaler.get(), "dsth", m_height, 0);
        av_opt_set_int(m_scaler.get(), "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(m_scaler.get(), "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(m_scaler.get(), "threads", scalerThreads, 0);
        if (sws_init_context(m_scaler.get(), nullptr, nullptr) < 0)
            m_scaler.reset();
    }
    if (!m_scaler && !convertsWithLibyuv(m_sourceFormat)) {
        *why = QStringLiteral("The screen's pixel format cannot be converted");
        return false;
    }
    return m_packet != nullptr;
}

bool TRX11ScreenGrabber::grab(const std::atomic<bool>& stop, std::int64_t* at)
{
    av_packet_unref(m_packet.get());
    if (stop.load() || av_read_frame(m_input.get(), m_packet.get()) < 0)
        return false;
    *at = av_rescale_q(m_packet->pts, m_inputTimeBase, AVRational{1, 1000000});
    return true;
}

trff::Frame TRX11ScreenGrabber::picture()
{
    const AVPacket& grabbed = *m_packet;
    if (!grabbed.data)
        return {};
    if (convertsWithLibyuv(m_sourceFormat))
        return convertedFromBgra(grabbed.data, m_width * 4, m_width, m_height);
    trff::Frame frame = x11EncoderPicture(m_width, m_height);
    trff::Frame source(av_frame_alloc());
    if (!frame || !source)
        return {};
    // The grabbed picture as a frame that holds the grabber's buffer (no copy).
    source->format = m_sourceFormat;
    source->width = m_width;
    source->height = m_height;
    source->buf[0] = av_buffer_ref(grabbed.buf);
    if (!source->buf[0])
        return {};
    av_image_fill_arrays(source->data, source->linesize, grabbed.data, m_sourceFormat, m_width, m_height, 1);
    if (sws_scale_frame(m_scaler.get(), frame.get(), source.get()) < 0)
        return {};
    return frame;
}
