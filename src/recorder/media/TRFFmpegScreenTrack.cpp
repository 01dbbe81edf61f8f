#include "recorder/media/TRFFmpegScreenTrack.h"

#include "recorder/media/TRClickMarks.h"
#include "recorder/media/TRFFmpegFrameQueue.h"
#include "recorder/media/TRFFmpegMuxer.h"

#include <algorithm>
#include <cmath>
#include <thread>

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
} // namespace

int TRFFmpegScreenTrack::rateFactor(TRRecordingQuality quality)
{
    switch (quality) {
    case TRRecordingQuality::Low:
        return 33;
    case TRRecordingQuality::Medium:
        return 27;
    case TRRecordingQuality::Photo:
        return 16;
    case TRRecordingQuality::High:
        break;
    }
    // A little finer than x264's default (23): text stays crisp, and the file stays smaller than
    // a default recording of the same screen.
    return 21;
}

bool TRFFmpegScreenTrack::open(const QString& display, const QRect& area, int framerate, bool drawCursor,
                               TRFFmpegMuxer& muxer, QString* why)
{
    m_framerate = framerate;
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

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *why = QStringLiteral("The H.264 encoder (libx264) is missing");
        return false;
    }
    m_encoder.reset(avcodec_alloc_context3(codec));
    m_encoder->width = m_width;
    m_encoder->height = m_height;
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->time_base = AVRational{1, framerate};
    m_encoder->framerate = AVRational{framerate, 1};
    // A file, not a stream: B-frames, the encoder's look-ahead and a key frame every ten seconds
    // (or at a change of scene) keep a mostly still desktop small; the viewer seeks within that.
    m_encoder->gop_size = framerate * 10;
    m_encoder->max_b_frames = 3;
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_encoder->priv_data, "crf", QByteArray::number(rateFactor(m_quality)).constData(), 0);
    // The look-ahead runs in step with the encoding instead of a thread of its own that buffers
    // a picture per frame thread and B-frame ahead.
    av_opt_set(m_encoder->priv_data, "x264-params", "sync-lookahead=0:rc-lookahead=5", 0);
    // Frame threads each hold pictures: two keep up with a large screen at 30 fps.
    m_encoder->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    if (muxer.wantsGlobalHeader())
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0) {
        *why = QStringLiteral("The H.264 encoder cannot be opened: %1").arg(trff::errorText(result));
        return false;
    }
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
    m_stream = muxer.addStream(*m_encoder);
    if (!m_stream) {
        *why = QStringLiteral("The movie's video track cannot be made");
        return false;
    }
    return true;
}

std::int64_t TRFFmpegScreenTrack::run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop,
                                      TRFFmpegMuxer& muxer)
{
    // Grabbing and converting keep their own thread, so a slow encode never makes a grab late:
    // the converted pictures queue up for the encoding thread, which encodes and writes them.
    TRFFmpegFrameQueue queue(std::size_t(std::max(3, m_framerate / 5)));
    std::atomic<bool> failed{false};
    std::thread encoder([&] { encodeFrom(queue, muxer, failed); });
    trff::Packet packet(av_packet_alloc());
    std::int64_t lastIndex = -1;
    while (!stop.load() && !failed.load() && !muxer.failed()) {
        if (av_read_frame(m_input.get(), packet.get()) < 0)
            break;
        const std::int64_t at = av_rescale_q(packet->pts, m_inputTimeBase, AVRational{1, 1000000});
        const std::optional<std::int64_t> movieTime = timeline.movieTime(at);
        // The grabber keeps its own frame clock: after a late grab it grabs at once until it has
        // caught up, so each grab takes the next place. Only when the grabs fall behind the
        // recording's clock by more than two frames (a stall) does the previous picture stay
        // on screen longer; a grab that would come more than half a frame early is left out,
        // so the movie never runs ahead of the clock.
        const double exact = movieTime ? double(*movieTime) * m_framerate / 1e6 : -1;
        std::int64_t index = -1;
        if (movieTime && exact > double(lastIndex + 1) + 2)
            index = std::llround(exact);
        else if (movieTime && exact >= double(lastIndex) + 0.5)
            index = lastIndex + 1;
        if (index > lastIndex && !queue.full()) {
            trff::Frame picture = convert(*packet);
            if (picture && m_clicks)
                m_clicks->drawOn(*picture, at);
            if (!picture)
                failed = true;
            else if (queue.push(std::move(picture), index))
                lastIndex = index;
        }
        av_packet_unref(packet.get());
    }
    queue.close();
    encoder.join();
    // Every picture lasts one frame.
    return av_rescale(lastIndex + 1, 1000000, m_framerate);
}

trff::Frame TRFFmpegScreenTrack::convert(const AVPacket& grabbed)
{
    trff::Frame frame(av_frame_alloc());
    trff::Frame source(av_frame_alloc());
    if (!frame || !source)
        return {};
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_width;
    frame->height = m_height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    if (convertsWithLibyuv(m_sourceFormat)) {
        // libyuv's "ARGB" is FFmpeg's BGRA: blue first in memory. Limited-range BT.601, as swscale.
        const int converted = libyuv::ARGBToI420(grabbed.data, m_width * 4, frame->data[0], frame->linesize[0],
                                                 frame->data[1], frame->linesize[1], frame->data[2],
                                                 frame->linesize[2], m_width, m_height);
        return converted == 0 ? std::move(frame) : trff::Frame{};
    }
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

void TRFFmpegScreenTrack::encodeFrom(TRFFmpegFrameQueue& queue, TRFFmpegMuxer& muxer, std::atomic<bool>& failed)
{
    bool writing = true;
    // Every queued picture is taken, also after a failure, so the queue empties.
    while (std::optional<TRFFmpegFrameQueue::Item> item = queue.pop()) {
        if (!writing)
            continue;
        item->frame->pts = item->index;
        writing = encode(item->frame.get(), muxer);
        if (!writing)
            failed = true;
    }
    if (!encode(nullptr, muxer))
        failed = true;
}

bool TRFFmpegScreenTrack::encode(AVFrame* frame, TRFFmpegMuxer& muxer)
{
    return muxer.encodeAndWrite(m_encoder.get(), frame, m_stream);
}
