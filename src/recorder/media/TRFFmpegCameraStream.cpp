#include "recorder/media/TRFFmpegCameraStream.h"

#include <chrono>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

namespace {
TRError cameraError(int code, const QString& text)
{
    return TRError{QStringLiteral("TRFFmpegCameraStream"), code, text, {}};
}
} // namespace

std::unique_ptr<TRFFmpegCameraStream> TRFFmpegCameraStream::open(const TRCameraSource& source, Events events,
                                                                 TRError* error)
{
    avdevice_register_all();
    const QByteArray formatName = source.inputFormat.toLatin1();
    const AVInputFormat* format = av_find_input_format(formatName.constData());
    if (!format) {
        *error = cameraError(1, QStringLiteral("The camera input “%1” is missing").arg(source.inputFormat));
        return nullptr;
    }
    std::unique_ptr<TRFFmpegCameraStream> stream(new TRFFmpegCameraStream);
    stream->m_events = std::move(events);
    AVFormatContext* input = nullptr;
    const QByteArray url = source.url.toUtf8();
    int result = avformat_open_input(&input, url.constData(), format, nullptr);
    if (result < 0) {
        *error = cameraError(2, QStringLiteral("The camera cannot be opened: %1").arg(trff::errorText(result)));
        return nullptr;
    }
    stream->m_input.reset(input);
    if (avformat_find_stream_info(input, nullptr) < 0
        || (stream->m_stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0) {
        *error = cameraError(3, QStringLiteral("The camera gives no picture"));
        return nullptr;
    }
    const AVCodecParameters* parameters = input->streams[stream->m_stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    stream->m_decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!stream->m_decoder || avcodec_parameters_to_context(stream->m_decoder.get(), parameters) < 0
        || avcodec_open2(stream->m_decoder.get(), codec, nullptr) < 0) {
        *error = cameraError(4, QStringLiteral("The camera's pictures cannot be read"));
        return nullptr;
    }
    stream->m_size = QSize(parameters->width, parameters->height);
    if (stream->m_size.isEmpty()) {
        *error = cameraError(5, QStringLiteral("The camera gives pictures of no size"));
        return nullptr;
    }
    stream->m_thread = std::thread([raw = stream.get()] { raw->run(); });
    return stream;
}

TRFFmpegCameraStream::~TRFFmpegCameraStream()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TRFFmpegCameraStream::run()
{
    trff::Packet packet(av_packet_alloc());
    trff::Frame frame(av_frame_alloc());
    const AVRational timeBase = m_input->streams[m_stream]->time_base;
    // A real camera delivers at its own pace; a generated source would race ahead, so every
    // picture waits for its time stamp measured from the first.
    std::int64_t firstStamp = AV_NOPTS_VALUE;
    std::int64_t firstClock = 0;
    TRError failure;
    bool failed = false;
    while (!m_stop.load()) {
        const int result = av_read_frame(m_input.get(), packet.get());
        if (result == AVERROR(EAGAIN)) {
            av_usleep(2000);
            continue;
        }
        if (result < 0) {
            failure = cameraError(6, QStringLiteral("The camera stopped: %1").arg(trff::errorText(result)));
            failed = true;
            break;
        }
        if (packet->stream_index != m_stream || avcodec_send_packet(m_decoder.get(), packet.get()) < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_unref(packet.get());
        while (!m_stop.load() && avcodec_receive_frame(m_decoder.get(), frame.get()) >= 0) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE) {
                if (firstStamp == AV_NOPTS_VALUE) {
                    firstStamp = stamp;
                    firstClock = av_gettime_relative();
                }
                const std::int64_t due
                    = firstClock + av_rescale_q(stamp - firstStamp, timeBase, AVRational{1, 1000000});
                while (!m_stop.load() && av_gettime_relative() < due)
                    av_usleep(unsigned(std::min<std::int64_t>(due - av_gettime_relative(), 20000)));
            }
            TRCameraPicture picture;
            if (!m_stop.load() && convert(*frame, &picture) && m_events.picture)
                m_events.picture(picture);
            av_frame_unref(frame.get());
        }
    }
    if (failed && !m_stop.load() && m_events.stopped)
        m_events.stopped(failure);
}

bool TRFFmpegCameraStream::convert(const AVFrame& frame, TRCameraPicture* picture)
{
    if (frame.width != m_size.width() || frame.height != m_size.height())
        return false;
    if (!m_scaler)
        m_scaler.reset(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return false;
    picture->size = m_size;
    picture->pixels.resize(qsizetype(m_size.width()) * m_size.height() * 4);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture->pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {m_size.width() * 4, 0, 0, 0};
    return sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) > 0;
}
