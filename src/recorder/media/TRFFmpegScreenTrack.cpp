#include "recorder/media/TRFFmpegScreenTrack.h"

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
    m_encoder->gop_size = framerate * 2;
    // Encoded as it comes: no look-ahead or frame threads holding pictures (and memory) back.
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_encoder->priv_data, "crf", "23", 0);
    if (muxer.wantsGlobalHeader())
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0) {
        *why = QStringLiteral("The H.264 encoder cannot be opened: %1").arg(trff::errorText(result));
        return false;
    }
    m_scaler.reset(sws_getContext(m_width, m_height, m_sourceFormat, m_width, m_height, AV_PIX_FMT_YUV420P,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler) {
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

void TRFFmpegScreenTrack::run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop, TRFFmpegMuxer& muxer)
{
    // Grabbing keeps its own thread, so a slow encode never makes a grab late: the grabber's
    // pictures queue up for the encoding thread, which converts, encodes and writes them.
    TRFFmpegFrameQueue queue(std::size_t(std::max(4, m_framerate / 2)));
    std::atomic<bool> encoderFailed{false};
    std::thread encoder([&] { encodeFrom(queue, muxer, encoderFailed); });
    trff::Packet packet(av_packet_alloc());
    std::int64_t lastIndex = -1;
    while (!stop.load() && !encoderFailed.load() && !muxer.failed()) {
        if (av_read_frame(m_input.get(), packet.get()) < 0)
            break;
        const std::int64_t at = av_rescale_q(packet->pts, m_inputTimeBase, AVRational{1, 1000000});
        const std::optional<std::int64_t> movieTime = timeline.movieTime(at);
        // The grab's own time decides the frame's place: a grab that is late by a little (the
        // grabber's jitter) takes the next place; one late by two frames or more leaves the
        // previous picture on screen for longer instead of shifting everything after it.
        const double exact = movieTime ? double(*movieTime) * m_framerate / 1e6 : -1;
        std::int64_t index = -1;
        if (movieTime && exact >= double(lastIndex) + 0.5)
            index = exact < double(lastIndex) + 2 ? lastIndex + 1 : std::llround(exact);
        if (index > lastIndex && queue.push(packet, index)) {
            lastIndex = index;
            packet.reset(av_packet_alloc());
        } else {
            av_packet_unref(packet.get());
        }
    }
    queue.close();
    encoder.join();
}

void TRFFmpegScreenTrack::encodeFrom(TRFFmpegFrameQueue& queue, TRFFmpegMuxer& muxer, std::atomic<bool>& failed)
{
    trff::Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_width;
    frame->height = m_height;
    bool writing = av_frame_get_buffer(frame.get(), 0) >= 0;
    // Every queued picture is taken, also after a failure, so the grabber's buffers go back.
    while (std::optional<TRFFmpegFrameQueue::Item> item = queue.pop()) {
        if (!writing || av_frame_make_writable(frame.get()) < 0) {
            writing = false;
            failed = true;
            continue;
        }
        uint8_t* planes[4] = {};
        int strides[4] = {};
        av_image_fill_arrays(planes, strides, item->packet->data, m_sourceFormat, m_width, m_height, 1);
        sws_scale(m_scaler.get(), planes, strides, 0, m_height, frame->data, frame->linesize);
        frame->pts = item->index;
        writing = encode(frame.get(), muxer);
        if (!writing)
            failed = true;
    }
    if (!encode(nullptr, muxer) || !writing)
        failed = true;
}

bool TRFFmpegScreenTrack::encode(AVFrame* frame, TRFFmpegMuxer& muxer)
{
    if (avcodec_send_frame(m_encoder.get(), frame) < 0)
        return false;
    trff::Packet packet(av_packet_alloc());
    while (avcodec_receive_packet(m_encoder.get(), packet.get()) >= 0) {
        if (packet->duration == 0)
            packet->duration = 1;
        const bool written = muxer.write(packet.get(), m_stream, m_encoder->time_base);
        av_packet_unref(packet.get());
        if (!written)
            return false;
    }
    return true;
}
