#include "image/media/TRFFmpegGifWriter.h"

#include "image/TRMovieExporter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numeric>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace {
struct FilterInOutCloser {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using FilterInOut = std::unique_ptr<AVFilterInOut, FilterInOutCloser>;

// The GIF's frame size: the picture at quality percent up to 98, the whole picture above.
QString gifScale(int width, int height, int quality)
{
    if (quality > 98)
        return {};
    const int w = std::max(1, int(width * quality / 100.0));
    const int h = std::max(1, int(height * quality / 100.0));
    return QStringLiteral(",scale=%1:%2:flags=bicubic").arg(w).arg(h);
}

// The encoder and the muxer of one GIF, into a file or into memory.
class GifOutput {
public:
    ~GifOutput()
    {
        if (m_memory && m_context && m_context->pb) {
            av_freep(&m_context->pb->buffer);
            avio_context_free(&m_context->pb);
        }
    }

    bool open(const QString& path, const AVFrame* first, AVRational timeBase, TRError* error)
    {
        m_memory = path.isEmpty();
        const QByteArray native = QFile::encodeName(path);
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, "gif", m_memory ? nullptr : native.constData()) < 0 || !raw)
            return movieFail(error, TRMovieExporter::NoEncoder, QStringLiteral("GIF files cannot be written"));
        m_context.reset(raw);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
        if (!codec)
            return movieFail(error, TRMovieExporter::NoEncoder, QStringLiteral("No GIF encoder is available"));
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("Not enough memory for the GIF"));
        m_encoder->width = first->width;
        m_encoder->height = first->height;
        m_encoder->pix_fmt = AV_PIX_FMT_PAL8;
        m_encoder->time_base = timeBase;
        int result = avcodec_open2(m_encoder.get(), codec, nullptr);
        if (result < 0)
            return movieFail(error, TRMovieExporter::NoEncoder,
                             QStringLiteral("The GIF encoder could not start: %1").arg(movieAvError(result)));
        m_stream = avformat_new_stream(m_context.get(), nullptr);
        if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get()) < 0)
            return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("Not enough memory for the GIF"));
        m_stream->time_base = timeBase;
        result = m_memory ? openCounter() : avio_open(&m_context->pb, native.constData(), AVIO_FLAG_WRITE);
        if (result < 0)
            return movieFail(error, TRMovieExporter::WriteFailed,
                             QStringLiteral("%1 could not be written: %2").arg(path, movieAvError(result)));
        result = avformat_write_header(m_context.get(), nullptr); // loops endlessly by default
        if (result < 0)
            return movieFail(error, TRMovieExporter::WriteFailed,
                             QStringLiteral("%1 could not be written: %2").arg(path, movieAvError(result)));
        m_packet.reset(av_packet_alloc());
        return m_packet || movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("Not enough memory"));
    }

    bool isOpen() const { return bool(m_packet); }

    // A frame, or none to flush the encoder.
    bool encode(AVFrame* frame, std::vector<std::uint64_t>* sizes, TRError* error)
    {
        int result = avcodec_send_frame(m_encoder.get(), frame);
        if (result < 0)
            return movieFail(error, TRMovieExporter::EncodingFailed,
                             QStringLiteral("The GIF could not be encoded: %1").arg(movieAvError(result)));
        for (;;) {
            result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return movieFail(error, TRMovieExporter::EncodingFailed,
                                 QStringLiteral("The GIF could not be encoded: %1").arg(movieAvError(result)));
            if (m_packet->duration <= 0)
                m_packet->duration = 1;
            av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            sizes->push_back(std::uint64_t(m_packet->size));
            result = av_interleaved_write_frame(m_context.get(), m_packet.get());
            if (result < 0)
                return movieFail(error, TRMovieExporter::WriteFailed,
                                 QStringLiteral("The GIF could not be written: %1").arg(movieAvError(result)));
        }
    }

    // Ends the file; the bytes written.
    std::optional<std::uint64_t> finish(TRError* error)
    {
        const int result = av_write_trailer(m_context.get());
        if (result < 0) {
            movieFail(error, TRMovieExporter::WriteFailed,
                      QStringLiteral("The GIF could not be finished: %1").arg(movieAvError(result)));
            return std::nullopt;
        }
        avio_flush(m_context->pb);
        return m_memory ? m_counted : std::uint64_t(avio_tell(m_context->pb));
    }

private:
    // Without a file the bytes are only counted: a long GIF is measured without being held.
    static int countBytes(void* counted, uint8_t*, int size)
    {
        *static_cast<std::uint64_t*>(counted) += std::uint64_t(std::max(size, 0));
        return size;
    }
    int openCounter()
    {
        constexpr int bufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        m_context->pb = avio_alloc_context(buffer, bufferSize, 1, &m_counted, nullptr, countBytes, nullptr);
        if (!m_context->pb) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        return 0;
    }

    MovieOutput m_context;
    std::uint64_t m_counted = 0;
    MovieCodec m_encoder;
    MoviePacket m_packet;
    AVStream* m_stream = nullptr;
    bool m_memory = false;
};
} // namespace

TRFFmpegGifWriter::TRFFmpegGifWriter(const std::atomic<bool>& cancelled, const TRMovieCodec::Progress& progress)
    : m_cancelled(cancelled)
    , m_progress(progress)
{
}

void TRFFmpegGifWriter::report(double fraction)
{
    if (!m_progress)
        return;
    const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_progress(std::clamp(fraction, 0.0, 1.0));
    }
}

bool TRFFmpegGifWriter::openSource(const QString& source, TRError* error)
{
    QString reason;
    m_input = movieOpen(source, &reason);
    if (!m_input)
        return movieFail(error, TRMovieExporter::NotAMovie,
                         QStringLiteral("%1 could not be read as a movie: %2").arg(source, reason));
    const AVCodec* decoder = nullptr;
    const int video = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (video < 0 || !decoder)
        return movieFail(error, TRMovieExporter::NoVideo, QStringLiteral("%1 has no video to convert").arg(source));
    m_video = m_input->streams[video];
    m_decoder.reset(avcodec_alloc_context3(decoder));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), m_video->codecpar) < 0)
        return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("The movie's video cannot be decoded"));
    m_decoder->pkt_timebase = m_video->time_base;
    m_decoder->thread_count = 0;
    const int result = avcodec_open2(m_decoder.get(), decoder, nullptr);
    if (result < 0)
        return movieFail(error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The movie's video cannot be decoded: %1").arg(movieAvError(result)));
    m_duration = movieDuration(m_input.get());
    if (!(m_duration > 0))
        return movieFail(error, TRMovieExporter::NotAMovie, QStringLiteral("%1 has no duration").arg(source));
    return true;
}

bool TRFFmpegGifWriter::pass(Range range, const QString& chain, const AVFrame* palette, double progressFrom,
                             double progressTo, const std::function<bool(AVFrame*, AVRational)>& take, TRError* error)
{
    const auto graphFailed = [error](int result) {
        return movieFail(error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The GIF filters could not be set up: %1").arg(movieAvError(result)));
    };
    MovieGraph graph(avfilter_graph_alloc());
    if (!graph)
        return graphFailed(AVERROR(ENOMEM));
    graph->nb_threads = 0;
    const AVRational timeBase = m_video->time_base;
    const AVRational aspect = m_decoder->sample_aspect_ratio.num ? m_decoder->sample_aspect_ratio : AVRational{1, 1};
    const QByteArray sourceArgs = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                      .arg(m_decoder->width)
                                      .arg(m_decoder->height)
                                      .arg(int(m_decoder->pix_fmt))
                                      .arg(timeBase.num)
                                      .arg(timeBase.den)
                                      .arg(aspect.num)
                                      .arg(aspect.den)
                                      .toLatin1();
    AVFilterContext* in = nullptr;
    AVFilterContext* pal = nullptr;
    AVFilterContext* out = nullptr;
    int result = avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), "in", sourceArgs.constData(),
                                              nullptr, graph.get());
    if (result < 0)
        return graphFailed(result);
    result
        = avfilter_graph_create_filter(&out, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get());
    if (result < 0)
        return graphFailed(result);
    FilterInOut outputs(avfilter_inout_alloc());
    FilterInOut inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return graphFailed(AVERROR(ENOMEM));
    outputs->name = av_strdup("in");
    outputs->filter_ctx = in;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = out;
    if (palette) {
        const QByteArray paletteArgs = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/1:pixel_aspect=1/1")
                                           .arg(palette->width)
                                           .arg(palette->height)
                                           .arg(palette->format)
                                           .toLatin1();
        result = avfilter_graph_create_filter(&pal, avfilter_get_by_name("buffer"), "pal", paletteArgs.constData(),
                                              nullptr, graph.get());
        if (result < 0)
            return graphFailed(result);
        AVFilterInOut* second = avfilter_inout_alloc();
        if (!second)
            return graphFailed(AVERROR(ENOMEM));
        second->name = av_strdup("pal");
        second->filter_ctx = pal;
        outputs->next = second;
    }
    AVFilterInOut* rawInputs = inputs.release();
    AVFilterInOut* rawOutputs = outputs.release();
    result = avfilter_graph_parse_ptr(graph.get(), chain.toLatin1().constData(), &rawInputs, &rawOutputs, nullptr);
    avfilter_inout_free(&rawInputs);
    avfilter_inout_free(&rawOutputs);
    if (result < 0)
        return graphFailed(result);
    result = avfilter_graph_config(graph.get(), nullptr);
    if (result < 0)
        return graphFailed(result);
    if (palette) {
        MovieFrame copy(av_frame_clone(palette));
        if (!copy)
            return graphFailed(AVERROR(ENOMEM));
        copy->pts = 0;
        if ((result = av_buffersrc_add_frame(pal, copy.get())) < 0
            || (result = av_buffersrc_add_frame(pal, nullptr)) < 0)
            return graphFailed(result);
    }
    const AVRational sinkBase = av_buffersink_get_time_base(out);

    MovieFrame decoded(av_frame_alloc());
    MovieFrame filtered(av_frame_alloc());
    MoviePacket packet(av_packet_alloc());
    if (!decoded || !filtered || !packet)
        return graphFailed(AVERROR(ENOMEM));
    const auto drain = [&]() -> bool {
        for (;;) {
            const int got = av_buffersink_get_frame(out, filtered.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return graphFailed(got);
            const bool ok = take(filtered.get(), sinkBase);
            av_frame_unref(filtered.get());
            if (!ok)
                return false;
        }
    };
    const int64_t first = movieStreamTime(m_video, range.from);
    const int64_t last = movieStreamTime(m_video, range.to);
    bool done = false;
    const auto decode = [&](const AVPacket* sent) -> bool {
        if (avcodec_send_packet(m_decoder.get(), sent) < 0 && sent)
            return true; // a damaged packet: its frames are missing, the rest goes on
        for (;;) {
            const int got = avcodec_receive_frame(m_decoder.get(), decoded.get());
            if (got < 0)
                return true;
            const int64_t pts = decoded->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || pts < first) {
                av_frame_unref(decoded.get());
                continue;
            }
            if (pts >= last) {
                av_frame_unref(decoded.get());
                done = true;
                return true;
            }
            decoded->pts = pts - first; // the GIF starts at the range's start
            report(progressFrom
                   + (progressTo - progressFrom) * double(pts - first) / double(std::max<int64_t>(1, last - first)));
            const int added = av_buffersrc_add_frame_flags(in, decoded.get(), AV_BUFFERSRC_FLAG_KEEP_REF);
            av_frame_unref(decoded.get());
            if (added < 0)
                return graphFailed(added);
            if (!drain())
                return false;
        }
    };

    if (range.from > 0 && av_seek_frame(m_input.get(), m_video->index, first, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(m_input.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    else if (range.from <= 0)
        av_seek_frame(m_input.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_decoder.get());
    while (!done) {
        if (m_cancelled.load())
            return movieFail(error, TRMovieExporter::Canceled, QStringLiteral("The conversion was cancelled"));
        if (av_read_frame(m_input.get(), packet.get()) < 0)
            break;
        bool ok = true;
        if (packet->stream_index == m_video->index)
            ok = decode(packet.get());
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    if (!done && !decode(nullptr))
        return false;
    result = av_buffersrc_add_frame(in, nullptr);
    if (result < 0)
        return graphFailed(result);
    return drain();
}

bool TRFFmpegGifWriter::convert(Range range, int fps, int quality, const QString& output, Written* written,
                                TRError* error)
{
    const QString frames = QStringLiteral("fps=%1").arg(fps) + gifScale(m_decoder->width, m_decoder->height, quality);
    // The palette from the frames of the range: colours that change count most.
    MovieFrame palette;
    const bool gathered = pass(
        range, QStringLiteral("[in]%1,palettegen=stats_mode=diff[out]").arg(frames), nullptr, 0.0, 0.3,
        [&palette](AVFrame* frame, AVRational) {
            palette.reset(av_frame_clone(frame));
            return true;
        },
        error);
    if (!gathered)
        return false;
    if (!palette)
        return movieFail(error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to convert is empty"));

    GifOutput gif;
    const bool mapped = pass(
        range,
        QStringLiteral("[in]%1[x];[x][pal]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle[out]").arg(frames),
        palette.get(), 0.3, 1.0,
        [&](AVFrame* frame, AVRational base) {
            if (!gif.isOpen() && !gif.open(output, frame, base, error))
                return false;
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            return gif.encode(frame, &written->frames, error);
        },
        error);
    if (!mapped)
        return false;
    if (!gif.isOpen())
        return movieFail(error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to convert is empty"));
    if (!gif.encode(nullptr, &written->frames, error))
        return false;
    const auto bytes = gif.finish(error);
    if (!bytes)
        return false;
    written->bytes = *bytes;
    report(1.0);
    return true;
}

bool TRFFmpegGifWriter::write(const QString& source, double start, double end, int fps, int quality,
                              const QString& output, TRError* error)
{
    if (output.isEmpty())
        return movieFail(error, TRMovieExporter::WriteFailed, QStringLiteral("No file to write the GIF to"));
    if (!openSource(source, error))
        return false;
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (!(end > start) || fps < 1)
        return movieFail(error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to convert is empty"));
    Written written;
    return convert({start * m_duration, end * m_duration}, std::clamp(fps, 1, 50), std::clamp(quality, 1, 100), output,
                   &written, error);
}

std::optional<std::uint64_t> TRFFmpegGifWriter::estimate(const QString& source, double start, double end, int fps,
                                                         int quality)
{
    if (!openSource(source, nullptr))
        return std::nullopt;
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    fps = std::clamp(fps, 1, 50);
    if (!(end > start))
        return 0;
    const double from = start * m_duration;
    const double to = end * m_duration;
    const double total = std::max(1.0, std::round((to - from) * fps));
    quality = std::clamp(quality, 1, 100);
    Written written;
    if (total <= exactFrames) {
        if (!convert({from, to}, fps, quality, QString(), &written, nullptr))
            return std::nullopt;
        return written.bytes;
    }
    // Runs of frames from the start to the end of the part stand for the rest: the GIF's first
    // frame is written whole, every later one only where it changed, and how much changes
    // differs along a recording. The first run starts with the part, so its first frame is the
    // GIF's.
    const double run = double(estimateFrames) / fps;
    std::uint64_t fixedAndFirst = 0;
    std::uint64_t laterBytes = 0;
    std::uint64_t laterFrames = 0;
    for (int index = 0; index < estimateRuns; ++index) {
        const double at = from + (to - from - run) * index / (estimateRuns - 1);
        Written sample;
        if (!convert({at, std::min(to, at + run)}, fps, quality, QString(), &sample, nullptr) || sample.frames.empty())
            return std::nullopt;
        const std::uint64_t frameBytes = std::accumulate(sample.frames.begin(), sample.frames.end(), std::uint64_t{0});
        if (index == 0) {
            const std::uint64_t fixed = sample.bytes > frameBytes ? sample.bytes - frameBytes : 0;
            fixedAndFirst = fixed + sample.frames.front();
        }
        laterBytes += frameBytes - sample.frames.front();
        laterFrames += sample.frames.size() - 1;
    }
    const double later = laterFrames > 0 ? double(laterBytes) / double(laterFrames) : 0;
    return std::uint64_t(double(fixedAndFirst) + later * (total - 1));
}
