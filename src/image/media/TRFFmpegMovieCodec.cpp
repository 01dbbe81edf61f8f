#include "image/media/TRFFmpegMovieCodec.h"

#include "image/TRMovieExporter.h"
#include "image/media/FFmpegHelpers.h"
#include "image/media/TRFFmpegGifWriter.h"

#include <QFile>

#include <malloc.h>

#include <cmath>
#include <memory>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {
const AVCodec* movieVideoEncoder()
{
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264))
        return h264;
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

AVPixelFormat movieEncoderFormat(const AVCodec* encoder)
{
    if (!encoder->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == AV_PIX_FMT_YUV420P)
            return *format;
    return encoder->pix_fmts[0];
}

// Everything one export holds while it runs.
class MovieTrim {
public:
    MovieTrim(const std::atomic<bool>& cancelled, const TRMovieCodec::Progress& progress, TRError* error)
        : m_cancelled(cancelled)
        , m_progress(progress)
        , m_error(error)
    {
    }

    bool run(const QString& source, double start, double end, const QString& output);

private:
    bool openInput(const QString& source);
    bool openOutput(const QString& output);
    bool decodeVideo(const AVPacket* packet);
    bool encodeFrame(const AVFrame* frame);
    bool writeAudio(AVPacket* packet);
    void report(int64_t pts);

    const std::atomic<bool>& m_cancelled;
    const TRMovieCodec::Progress& m_progress;
    TRError* m_error;

    MovieInput m_input;
    MovieOutput m_output;
    MovieCodec m_decoder;
    MovieCodec m_encoder;
    MovieFrame m_decoded;
    MovieFrame m_converted;
    MoviePacket m_encoded;
    MovieScaler m_scaler;
    AVStream* m_videoIn = nullptr;
    AVStream* m_audioIn = nullptr;
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    int64_t m_videoStart = 0, m_videoEnd = 0;
    int64_t m_audioStart = 0, m_audioEnd = 0;
    bool m_videoDone = false;
    bool m_audioDone = true;
    int m_lastPercent = -1;
};

bool MovieTrim::openInput(const QString& source)
{
    QString reason;
    m_input = movieOpen(source, &reason);
    if (!m_input)
        return movieFail(m_error, TRMovieExporter::NotAMovie,
                         QStringLiteral("%1 could not be read as a movie: %2").arg(source, reason));
    const AVCodec* decoder = nullptr;
    const int video = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (video < 0 || !decoder)
        return movieFail(m_error, TRMovieExporter::NoVideo, QStringLiteral("%1 has no video to export").arg(source));
    m_videoIn = m_input->streams[video];
    const int audio = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio >= 0)
        m_audioIn = m_input->streams[audio];

    m_decoder.reset(avcodec_alloc_context3(decoder));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), m_videoIn->codecpar) < 0)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The movie's video cannot be decoded"));
    m_decoder->pkt_timebase = m_videoIn->time_base;
    m_decoder->thread_count = 0;
    const int result = avcodec_open2(m_decoder.get(), decoder, nullptr);
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The movie's video cannot be decoded: %1").arg(movieAvError(result)));
    return true;
}

bool MovieTrim::openOutput(const QString& output)
{
    const QByteArray native = QFile::encodeName(output);
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", native.constData()) < 0 || !raw)
        return movieFail(m_error, TRMovieExporter::NoEncoder, QStringLiteral("MPEG-4 files cannot be written"));
    m_output.reset(raw);

    const AVCodec* encoder = movieVideoEncoder();
    if (!encoder)
        return movieFail(m_error, TRMovieExporter::NoEncoder, QStringLiteral("No video encoder is available"));
    m_encoder.reset(avcodec_alloc_context3(encoder));
    if (!m_encoder)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("Not enough memory to export the movie"));
    // 4:2:0 needs even sides: an odd last row or column is dropped.
    m_encoder->width = m_decoder->width & ~1;
    m_encoder->height = m_decoder->height & ~1;
    if (m_encoder->width <= 0 || m_encoder->height <= 0)
        return movieFail(m_error, TRMovieExporter::NoVideo, QStringLiteral("The movie's picture is empty"));
    m_encoder->pix_fmt = movieEncoderFormat(encoder);
    m_encoder->time_base = m_videoIn->time_base;
    m_encoder->framerate = av_guess_frame_rate(m_input.get(), m_videoIn, nullptr);
    m_encoder->sample_aspect_ratio = m_decoder->sample_aspect_ratio;
    m_encoder->color_range = m_decoder->color_range;
    m_encoder->color_primaries = m_decoder->color_primaries;
    m_encoder->color_trc = m_decoder->color_trc;
    m_encoder->colorspace = m_decoder->colorspace;
    m_encoder->thread_count = 0;
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (encoder->id == AV_CODEC_ID_H264) {
        // Visually lossless: an exported part should look like the recording.
        av_dict_set(&options, "crf", "18", 0);
        av_dict_set(&options, "preset", "fast", 0);
    } else {
        m_encoder->flags |= AV_CODEC_FLAG_QSCALE;
        m_encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    const int opened = avcodec_open2(m_encoder.get(), encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return movieFail(m_error, TRMovieExporter::NoEncoder,
                         QStringLiteral("The video encoder could not start: %1").arg(movieAvError(opened)));

    m_videoOut = avformat_new_stream(m_output.get(), nullptr);
    if (!m_videoOut || avcodec_parameters_from_context(m_videoOut->codecpar, m_encoder.get()) < 0)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("Not enough memory to export the movie"));
    m_videoOut->time_base = m_encoder->time_base;
    m_videoOut->avg_frame_rate = m_encoder->framerate;

    if (m_audioIn
        && avformat_query_codec(m_output->oformat, m_audioIn->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1) {
        m_audioOut = avformat_new_stream(m_output.get(), nullptr);
        if (!m_audioOut || avcodec_parameters_copy(m_audioOut->codecpar, m_audioIn->codecpar) < 0)
            return movieFail(m_error, TRMovieExporter::EncodingFailed,
                             QStringLiteral("Not enough memory to export the movie"));
        m_audioOut->codecpar->codec_tag = 0;
        m_audioOut->time_base = m_audioIn->time_base;
        m_audioDone = false;
    } else {
        m_audioIn = nullptr; // a sound format MPEG-4 cannot hold is left out
    }

    int result = avio_open(&m_output->pb, native.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::WriteFailed,
                         QStringLiteral("%1 could not be written: %2").arg(output, movieAvError(result)));
    AVDictionary* muxing = nullptr;
    // The index first, so that the movie plays while it downloads.
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    result = avformat_write_header(m_output.get(), &muxing);
    av_dict_free(&muxing);
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::WriteFailed,
                         QStringLiteral("%1 could not be written: %2").arg(output, movieAvError(result)));
    m_decoded.reset(av_frame_alloc());
    m_encoded.reset(av_packet_alloc());
    if (!m_decoded || !m_encoded)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("Not enough memory to export the movie"));
    return true;
}

void MovieTrim::report(int64_t pts)
{
    if (!m_progress || m_videoEnd <= m_videoStart)
        return;
    const double fraction = std::clamp(double(pts - m_videoStart) / double(m_videoEnd - m_videoStart), 0.0, 1.0);
    const int percent = int(fraction * 100);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_progress(fraction);
    }
}

bool MovieTrim::encodeFrame(const AVFrame* frame)
{
    int result = avcodec_send_frame(m_encoder.get(), frame);
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The video could not be encoded: %1").arg(movieAvError(result)));
    for (;;) {
        result = avcodec_receive_packet(m_encoder.get(), m_encoded.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return movieFail(m_error, TRMovieExporter::EncodingFailed,
                             QStringLiteral("The video could not be encoded: %1").arg(movieAvError(result)));
        av_packet_rescale_ts(m_encoded.get(), m_encoder->time_base, m_videoOut->time_base);
        m_encoded->stream_index = m_videoOut->index;
        result = av_interleaved_write_frame(m_output.get(), m_encoded.get());
        if (result < 0)
            return movieFail(m_error, TRMovieExporter::WriteFailed,
                             QStringLiteral("The movie could not be written: %1").arg(movieAvError(result)));
    }
}

bool MovieTrim::decodeVideo(const AVPacket* packet)
{
    int result = avcodec_send_packet(m_decoder.get(), packet);
    if (result < 0 && result != AVERROR_EOF)
        return true; // a damaged packet: its frames are missing, the rest goes on
    for (;;) {
        result = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return true;
        const int64_t pts = m_decoded->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE || pts < m_videoStart) {
            av_frame_unref(m_decoded.get());
            continue;
        }
        if (pts >= m_videoEnd) {
            av_frame_unref(m_decoded.get());
            m_videoDone = true;
            return true;
        }
        const AVFrame* frame = m_decoded.get();
        if (m_decoded->format != m_encoder->pix_fmt || m_decoded->width != m_encoder->width
            || m_decoded->height != m_encoder->height) {
            m_scaler.reset(sws_getCachedContext(m_scaler.release(), m_decoded->width, m_decoded->height,
                                                AVPixelFormat(m_decoded->format), m_encoder->width, m_encoder->height,
                                                m_encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
            if (!m_converted) {
                m_converted.reset(av_frame_alloc());
                if (!m_converted)
                    return movieFail(m_error, TRMovieExporter::EncodingFailed,
                                     QStringLiteral("Not enough memory to export the movie"));
                m_converted->format = m_encoder->pix_fmt;
                m_converted->width = m_encoder->width;
                m_converted->height = m_encoder->height;
                if (av_frame_get_buffer(m_converted.get(), 0) < 0)
                    return movieFail(m_error, TRMovieExporter::EncodingFailed,
                                     QStringLiteral("Not enough memory to export the movie"));
            }
            if (!m_scaler || av_frame_make_writable(m_converted.get()) < 0)
                return movieFail(m_error, TRMovieExporter::EncodingFailed,
                                 QStringLiteral("The movie's pictures cannot be converted"));
            sws_scale(m_scaler.get(), m_decoded->data, m_decoded->linesize, 0, m_decoded->height, m_converted->data,
                      m_converted->linesize);
            frame = m_converted.get();
        }
        AVFrame* out = const_cast<AVFrame*>(frame);
        out->pts = pts - m_videoStart;
        out->pict_type = AV_PICTURE_TYPE_NONE;
        const bool encoded = encodeFrame(out);
        av_frame_unref(m_decoded.get());
        if (!encoded)
            return false;
        report(pts);
    }
}

bool MovieTrim::writeAudio(AVPacket* packet)
{
    if (packet->pts == AV_NOPTS_VALUE || packet->pts < m_audioStart)
        return true;
    if (packet->pts >= m_audioEnd) {
        m_audioDone = true;
        return true;
    }
    packet->pts -= m_audioStart;
    packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts - m_audioStart;
    if (packet->dts < 0)
        packet->dts = packet->pts;
    av_packet_rescale_ts(packet, m_audioIn->time_base, m_audioOut->time_base);
    packet->stream_index = m_audioOut->index;
    packet->pos = -1;
    const int result = av_interleaved_write_frame(m_output.get(), packet);
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::WriteFailed,
                         QStringLiteral("The movie could not be written: %1").arg(movieAvError(result)));
    return true;
}

bool MovieTrim::run(const QString& source, double start, double end, const QString& output)
{
    if (!openInput(source))
        return false;
    const double duration = movieDuration(m_input.get());
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (!(duration > 0) || !(end > start))
        return movieFail(m_error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to export is empty"));
    const double from = start * duration;
    const double to = end * duration;
    m_videoStart = movieStreamTime(m_videoIn, from);
    m_videoEnd = movieStreamTime(m_videoIn, to);
    if (m_audioIn) {
        m_audioStart = movieStreamTime(m_audioIn, from);
        m_audioEnd = movieStreamTime(m_audioIn, to);
    }
    if (!openOutput(output))
        return false;

    // From the key frame at or before the start; the frames before it are decoded, not kept.
    if (from > 0 && av_seek_frame(m_input.get(), m_videoIn->index, m_videoStart, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(m_input.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_decoder.get());

    MoviePacket packet(av_packet_alloc());
    if (!packet)
        return movieFail(m_error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("Not enough memory to export the movie"));
    while (!(m_videoDone && m_audioDone)) {
        if (m_cancelled.load())
            return movieFail(m_error, TRMovieExporter::Canceled, QStringLiteral("The export was cancelled"));
        const int read = av_read_frame(m_input.get(), packet.get());
        if (read < 0)
            break; // the end of the file (or of what can be read of it)
        bool ok = true;
        if (packet->stream_index == m_videoIn->index && !m_videoDone)
            ok = decodeVideo(packet.get());
        else if (m_audioIn && packet->stream_index == m_audioIn->index && !m_audioDone)
            ok = writeAudio(packet.get());
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    if (!m_videoDone && !decodeVideo(nullptr))
        return false;
    if (!encodeFrame(nullptr))
        return false;
    const int result = av_write_trailer(m_output.get());
    if (result < 0)
        return movieFail(m_error, TRMovieExporter::WriteFailed,
                         QStringLiteral("%1 could not be written: %2").arg(output, movieAvError(result)));
    if (m_progress)
        m_progress(1.0);
    return true;
}
} // namespace

std::optional<double> TRFFmpegMovieCodec::durationOf(const QString& path)
{
    QString reason;
    const MovieInput input = movieOpen(path, &reason);
    if (!input)
        return std::nullopt;
    return movieDuration(input.get());
}

// A conversion's pictures were freed on the worker and its decoder's threads, into the
// allocator's pools of those threads, which keep their pages: they go back to the system now, or
// the program would hold a conversion's worth of memory while the user goes on.
void TRFFmpegMovieCodec::givePicturesBack()
{
    malloc_trim(0);
}

bool TRFFmpegMovieCodec::exportRange(const QString& source, double start, double end, const QString& output,
                                     const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
{
    MovieTrim trim(cancelled, progress, error);
    const bool written = trim.run(source, start, end, output);
    givePicturesBack();
    return written;
}

bool TRFFmpegMovieCodec::exportGif(const QString& source, double start, double end, int fps, int quality,
                                   const QString& output, const std::atomic<bool>& cancelled, const Progress& progress,
                                   TRError* error)
{
    const bool written = TRFFmpegGifWriter(cancelled, progress).write(source, start, end, fps, quality, output, error);
    givePicturesBack();
    return written;
}

std::optional<std::uint64_t> TRFFmpegMovieCodec::estimateGifSize(const QString& source, double start, double end,
                                                                 int fps, int quality)
{
    const std::atomic<bool> never{false};
    const auto bytes = TRFFmpegGifWriter(never, {}).estimate(source, start, end, fps, quality);
    givePicturesBack();
    return bytes;
}

std::optional<TRMoviePicture> TRFFmpegMovieCodec::firstPicture(const QString& path)
{
    QString reason;
    const MovieInput input = movieOpen(path, &reason);
    if (!input)
        return std::nullopt;
    const AVCodec* codec = nullptr;
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video < 0 || !codec)
        return std::nullopt;
    const MovieCodec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), input->streams[video]->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return std::nullopt;
    const MoviePacket packet(av_packet_alloc());
    const MovieFrame frame(av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    bool decoded = false;
    const auto receive = [&] { decoded = avcodec_receive_frame(decoder.get(), frame.get()) >= 0; };
    while (!decoded && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == video && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receive();
        av_packet_unref(packet.get());
    }
    if (!decoded && avcodec_send_packet(decoder.get(), nullptr) >= 0)
        receive();
    if (!decoded || frame->width <= 0 || frame->height <= 0)
        return std::nullopt;
    const MovieScaler scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                            frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return std::nullopt;
    TRMoviePicture picture;
    picture.width = frame->width;
    picture.height = frame->height;
    picture.rgba.resize(qsizetype(frame->width) * frame->height * 4);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture.rgba.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {frame->width * 4, 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height)
        return std::nullopt;
    return picture;
}

std::optional<std::pair<int, int>> TRFFmpegMovieCodec::pictureSize(const QString& path)
{
    // The container's header only: finding the stream's details would decode a picture, and a
    // picture of a hostile size is what the caller wants to know about before that.
    AVFormatContext* raw = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (avformat_open_input(&raw, native.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    const MovieInput input(raw);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* stream = input->streams[i]->codecpar;
        if (stream->codec_type == AVMEDIA_TYPE_VIDEO && stream->width > 0 && stream->height > 0)
            return std::pair{stream->width, stream->height};
    }
    return std::nullopt;
}

// What the program looks up once it has loaded the module.
extern "C" Q_DECL_EXPORT TRMovieCodec* tavrilenMovieCodec()
{
    // The filters' statistics and the like are no concern of the program's output.
    av_log_set_level(AV_LOG_ERROR);
    static TRFFmpegMovieCodec codec;
    return &codec;
}
