/*
 * Converts a part of a movie into a GIF, and estimates how large such a GIF would be without
 * writing it. The conversion runs the part through the decoder twice: the first pass gathers a
 * palette, the second maps the frames onto it in bands of rows and hands them to the encoder and
 * muxer. The estimate reads the sizes of the compressed pictures, encodes a few chosen frames into
 * a byte counter and reckons the others from those. Both rest on openSource(), which sets the
 * input, the video stream, the decoder and the duration that pass() and convert() use. Filtered
 * frames are lent to callbacks, which clone what they keep.
 */
#include "image/media/TRFFmpegGifWriter.h"

#include "image/TRMovieExporter.h"
#include "image/media/TRGifFrameMapper.h"

#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {
// avfilter_inout_free releases the whole linked list, so one owner of the head is enough for
// several entries.
struct FilterInOutCloser {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using FilterInOut = std::unique_ptr<AVFilterInOut, FilterInOutCloser>;

// The GIF's frame size: the picture at quality percent up to 98, the whole picture above.
QString gifScale(int width, int height, int quality)
{
    // The empty result means no scaling, which estimate() tests for. Otherwise the text starts
    // with a comma, so that it can be appended to a filter chain.
    if (quality > 98)
        return {};
    // The sizes are cut, not rounded, and stay at one pixel or more: 1280x720 at 33 percent gives
    // 422x237, and a width of 2 at 10 percent gives 1.
    const int w = std::max(1, int(width * quality / 100.0));
    const int h = std::max(1, int(height * quality / 100.0));
    return QStringLiteral(",scale=%1:%2:flags=bicubic").arg(w).arg(h);
}

// The encoder and the muxer of one GIF, into a file or into memory.
class GifOutput {
public:
    // The counting context was allocated by hand, so its buffer and then the context itself are
    // freed here. avio_context_free also sets pb to null, which keeps MovieOutputCloser, run after
    // this body, from closing it as if it were a file.
    ~GifOutput()
    {
        if (m_memory && m_context && m_context->pb) {
            av_freep(&m_context->pb->buffer);
            avio_context_free(&m_context->pb);
        }
    }

    // Sets up the encoder and the muxer from the first mapped frame, which tells the size and the
    // pixel shape; an empty path selects the byte counter. The packet is allocated last, so
    // isOpen() is true only when every step before it succeeded.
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
        // paletteuse delivers frames of this format, one index byte a pixel and the palette in the
        // second plane, so they go into the encoder unconverted.
        m_encoder->pix_fmt = AV_PIX_FMT_PAL8;
        m_encoder->time_base = timeBase;
        // The movie's pixel shape goes into the file's header, as it would from the filters' own tool.
        m_encoder->sample_aspect_ratio = first->sample_aspect_ratio;
        int result = avcodec_open2(m_encoder.get(), codec, nullptr);
        if (result < 0)
            return movieFail(error, TRMovieExporter::NoEncoder,
                             QStringLiteral("The GIF encoder could not start: %1").arg(movieAvError(result)));
        m_stream = avformat_new_stream(m_context.get(), nullptr);
        if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get()) < 0)
            return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("Not enough memory for the GIF"));
        // Only a wish: the muxer may put its own time base here when the header is written, which
        // is why encode() rescales each packet.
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
        // movieFail returns false, so the result is true exactly when the packet could be
        // allocated.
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
        // A frame sent may yield no packet or several, so all that are ready are taken. EAGAIN
        // means that the encoder wants the next frame, EOF that a flush is complete; both are
        // success.
        for (;;) {
            result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return movieFail(error, TRMovieExporter::EncodingFailed,
                                 QStringLiteral("The GIF could not be encoded: %1").arg(movieAvError(result)));
            // A packet without a duration lasts one tick of the encoder's time base. It is set
            // before the rescaling so that it is scaled too: one tick of 1/10 becomes 10 ticks if
            // the stream counts in 1/100.
            if (m_packet->duration <= 0)
                m_packet->duration = 1;
            av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // Noted before the write, because av_interleaved_write_frame takes over the packet's
            // data and leaves the packet blank. estimate() looks these sizes up by the index of
            // the frame.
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
        // Bytes still in the buffer reach the file or countBytes before the total is read.
        avio_flush(m_context->pb);
        return m_memory ? m_counted : std::uint64_t(avio_tell(m_context->pb));
    }

private:
    // Without a file the bytes are only counted: a long GIF is measured without being held.
    static int countBytes(void* counted, uint8_t*, int size)
    {
        *static_cast<std::uint64_t*>(counted) += std::uint64_t(std::max(size, 0));
        // Reporting the full size tells the muxer that everything was written, so it carries on as
        // with a file.
        return size;
    }
    int openCounter()
    {
        constexpr int bufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        // The context keeps the address of m_counted, so this object must stay where it is while
        // the GIF is open.
        m_context->pb = avio_alloc_context(buffer, bufferSize, 1, &m_counted, nullptr, countBytes, nullptr);
        if (!m_context->pb) {
            // Without a context nothing else owns the buffer yet; once there is one, the
            // destructor frees both.
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        return 0;
    }

    MovieOutput m_context;
    std::uint64_t m_counted = 0;
    MovieCodec m_encoder;
    MoviePacket m_packet;
    // Borrowed: the stream is freed with m_context.
    AVStream* m_stream = nullptr;
    bool m_memory = false;
};
} // namespace

// An atomic cannot be copied, so the flag is held by reference and must outlive the writer; pass()
// looks at it before each packet it reads.
TRFFmpegGifWriter::TRFFmpegGifWriter(const std::atomic<bool>& cancelled, const TRMovieCodec::Progress& progress)
    : m_cancelled(cancelled)
    , m_progress(progress)
{
}

void TRFFmpegGifWriter::report(double fraction)
{
    if (!m_progress)
        return;
    // The callback hears only of a change of the whole percent, not of each decoded frame, but
    // gets the exact fraction: 0.4267 counts as 42, and 0.4291 after it is not reported.
    const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_progress(std::clamp(fraction, 0.0, 1.0));
    }
}

// Sets m_input, m_video, m_decoder and m_duration in this order, each step needing the ones before
// it. After a failure the earlier ones remain set, so a false result means that none of them
// should be used.
bool TRFFmpegGifWriter::openSource(const QString& source, TRError* error, int decoderThreads)
{
    QString reason;
    m_input = movieOpen(source, &reason);
    if (!m_input)
        return movieFail(error, TRMovieExporter::NotAMovie,
                         QStringLiteral("%1 could not be read as a movie: %2").arg(source, reason));
    const AVCodec* decoder = nullptr;
    // The decoder found here only shows that the stream can be decoded; openDecoder() looks it up
    // again from the stream's codec id.
    const int video = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (video < 0 || !decoder)
        return movieFail(error, TRMovieExporter::NoVideo, QStringLiteral("%1 has no video to convert").arg(source));
    m_video = m_input->streams[video];
    if (!openDecoder(decoderThreads, error))
        return false;
    m_duration = movieDuration(m_input.get());
    // The callers give the start and end as fractions of this duration, so without one every range
    // would be empty.
    if (!(m_duration > 0))
        return movieFail(error, TRMovieExporter::NotAMovie, QStringLiteral("%1 has no duration").arg(source));
    return true;
}

// Replaces any decoder there was, together with the pictures it held. convert() uses this between
// its passes to change the number of threads; the input itself stays open and is only sought again
// by pass().
bool TRFFmpegGifWriter::openDecoder(int threads, TRError* error)
{
    const AVCodec* decoder = avcodec_find_decoder(m_video->codecpar->codec_id);
    m_decoder.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), m_video->codecpar) < 0)
        return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("The movie's video cannot be decoded"));
    // Packets carry bare ticks; the decoder needs their time base to interpret them.
    m_decoder->pkt_timebase = m_video->time_base;
    m_decoder->thread_count = threads;
    const int result = avcodec_open2(m_decoder.get(), decoder, nullptr);
    if (result < 0)
        return movieFail(error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The movie's video cannot be decoded: %1").arg(movieAvError(result)));
    return true;
}

// Builds one configured graph: a source named in, the chain, a sink named out and, when a palette
// is given, a second source named pal. The chain has to label its open ends [in], [out] and [pal]
// to match. made keeps whatever was allocated when a step fails, and its owner frees it.
bool TRFFmpegGifWriter::makeGraph(const QString& chain, const FrameShape& shape, const AVFrame* palette,
                                  Graph* made, TRError* error)
{
    const auto graphFailed = [error](int result) {
        return movieFail(error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The GIF filters could not be set up: %1").arg(movieAvError(result)));
    };
    made->graph.reset(avfilter_graph_alloc());
    if (!made->graph)
        return graphFailed(AVERROR(ENOMEM));
    AVFilterGraph* graph = made->graph.get();
    // Zero leaves the number of threads to libavfilter.
    graph->nb_threads = 0;
    // The source has to know the shape of the frames before the first one arrives, since the graph
    // is configured without any.
    const QByteArray sourceArgs = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                      .arg(shape.width)
                                      .arg(shape.height)
                                      .arg(shape.format)
                                      .arg(shape.timeBase.num)
                                      .arg(shape.timeBase.den)
                                      .arg(shape.aspect.num)
                                      .arg(shape.aspect.den)
                                      .toLatin1();
    AVFilterContext* pal = nullptr;
    int result = avfilter_graph_create_filter(&made->in, avfilter_get_by_name("buffer"), "in", sourceArgs.constData(),
                                              nullptr, graph);
    if (result < 0)
        return graphFailed(result);
    result = avfilter_graph_create_filter(&made->out, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          graph);
    if (result < 0)
        return graphFailed(result);
    FilterInOut outputs(avfilter_inout_alloc());
    FilterInOut inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        return graphFailed(AVERROR(ENOMEM));
    // The names are seen from outside the chain: the source's open output feeds the label [in],
    // and the sink's open input takes what leaves [out]. That is why outputs carries in and inputs
    // carries out.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = made->in;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made->out;
    if (palette) {
        const QByteArray paletteArgs = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/1:pixel_aspect=1/1")
                                           .arg(palette->width)
                                           .arg(palette->height)
                                           .arg(palette->format)
                                           .toLatin1();
        result = avfilter_graph_create_filter(&pal, avfilter_get_by_name("buffer"), "pal", paletteArgs.constData(),
                                              nullptr, graph);
        if (result < 0)
            return graphFailed(result);
        AVFilterInOut* second = avfilter_inout_alloc();
        if (!second)
            return graphFailed(AVERROR(ENOMEM));
        second->name = av_strdup("pal");
        second->filter_ctx = pal;
        // Linked into the list, the second entry is freed along with the first.
        outputs->next = second;
    }
    // The parser consumes or replaces the lists through the pointers it is given, so the owners
    // let go first. What is left over is freed right after the call, whether it succeeded or not.
    AVFilterInOut* rawInputs = inputs.release();
    AVFilterInOut* rawOutputs = outputs.release();
    result = avfilter_graph_parse_ptr(graph, chain.toLatin1().constData(), &rawInputs, &rawOutputs, nullptr);
    avfilter_inout_free(&rawInputs);
    avfilter_inout_free(&rawOutputs);
    if (result < 0)
        return graphFailed(result);
    result = avfilter_graph_config(graph, nullptr);
    if (result < 0)
        return graphFailed(result);
    if (palette) {
        // One palette frame serves several graphs. The clone shares its pixels but has its own
        // timestamp, so setting that to 0 does not touch the caller's frame.
        MovieFrame copy(av_frame_clone(palette));
        if (!copy)
            return graphFailed(AVERROR(ENOMEM));
        copy->pts = 0;
        // The palette is followed at once by the end of its input, so paletteuse has all of its
        // second input before the first picture and need not wait for more.
        if ((result = av_buffersrc_add_frame(pal, copy.get())) < 0
            || (result = av_buffersrc_add_frame(pal, nullptr)) < 0)
            return graphFailed(result);
    }
    // Known only once the graph is configured. A chain with an fps filter counts in another time
    // base than the movie, so the frames must be read with this one.
    made->outBase = av_buffersink_get_time_base(made->out);
    return true;
}

// Hands over every frame the sink has ready. The frame is only lent to take and is emptied right
// after the call. EAGAIN (more input is needed) and EOF are the normal ends; when take returns
// false the caller stops as well, and setting the error is up to take.
bool TRFFmpegGifWriter::drain(Graph& graph, AVFrame* filtered, const std::function<bool(AVFrame*, AVRational)>& take,
                              TRError* error)
{
    for (;;) {
        const int got = av_buffersink_get_frame(graph.out, filtered);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return movieFail(error, TRMovieExporter::EncodingFailed,
                             QStringLiteral("The GIF filters failed: %1").arg(movieAvError(got)));
        const bool ok = take(filtered, graph.outBase);
        av_frame_unref(filtered);
        if (!ok)
            return false;
    }
}

// Seeks to the range, decodes it and sends its frames through a graph of its own into take. The
// range is half-open: a frame at its very end is left out. enough, if given, ends the pass early;
// wantedNear, if given, says for a time in seconds whether the pictures about it are all needed.
// Each call seeks and flushes first, so passes can follow one another on the same input.
bool TRFFmpegGifWriter::pass(Range range, const QString& chain, const AVFrame* palette, double progressFrom,
                             double progressTo, const std::function<bool(AVFrame*, AVRational)>& take, TRError* error,
                             const std::function<bool()>& enough, const std::function<bool(double)>& wantedNear)
{
    const auto graphFailed = [error](int result) {
        return movieFail(error, TRMovieExporter::EncodingFailed,
                         QStringLiteral("The GIF filters could not be set up: %1").arg(movieAvError(result)));
    };
    FrameShape shape;
    shape.width = m_decoder->width;
    shape.height = m_decoder->height;
    shape.format = int(m_decoder->pix_fmt);
    shape.timeBase = m_video->time_base;
    // An unstated aspect has a numerator of 0 and is taken as square pixels.
    shape.aspect = m_decoder->sample_aspect_ratio.num ? m_decoder->sample_aspect_ratio : AVRational{1, 1};
    Graph graph;
    if (!makeGraph(chain, shape, palette, &graph, error))
        return false;

    MovieFrame decoded(av_frame_alloc());
    MovieFrame filtered(av_frame_alloc());
    MoviePacket packet(av_packet_alloc());
    if (!decoded || !filtered || !packet)
        return graphFailed(AVERROR(ENOMEM));
    // Both limits are in the stream's ticks: with a time base of 1/1000 and a stream starting at
    // 0, the range from 1.5 s to 3 s keeps the timestamps 1500 to 2999.
    const int64_t first = movieStreamTime(m_video, range.from);
    const int64_t last = movieStreamTime(m_video, range.to);
    bool done = false;
    // Sends one packet, or null to bring out what the decoder still holds, and passes on every
    // frame that results. False means that the graph or take failed; done is set when the range or
    // the need for frames has ended, which counts as success.
    const auto decode = [&](const AVPacket* sent) -> bool {
        if (avcodec_send_packet(m_decoder.get(), sent) < 0 && sent)
            return true; // a damaged packet: its frames are missing, the rest goes on
        for (;;) {
            const int got = avcodec_receive_frame(m_decoder.get(), decoded.get());
            // The decoder wants another packet, is empty, or could not decode this one; in each
            // case the reading goes on.
            if (got < 0)
                return true;
            const int64_t pts = decoded->best_effort_timestamp;
            // The seek lands on a key frame at or before the range, so the pictures from there to
            // its start have to be decoded but are dropped. Frames without any timestamp cannot be
            // placed and are dropped too.
            if (pts == AV_NOPTS_VALUE || pts < first) {
                av_frame_unref(decoded.get());
                continue;
            }
            // Frames leave the decoder in the order they are shown, so the first one past the end
            // means that no more will belong to the range.
            if (pts >= last) {
                av_frame_unref(decoded.get());
                done = true;
                return true;
            }
            decoded->pts = pts - first; // the GIF starts at the range's start
            // The part of the range done is spread over this pass's share of the progress: halfway
            // through a pass from 0.3 to 1.0 gives 0.65. The divisor is at least 1, as a range
            // shorter than one tick would make it 0.
            report(progressFrom
                   + (progressTo - progressFrom) * double(pts - first) / double(std::max<int64_t>(1, last - first)));
            // With KEEP_REF the graph takes a reference of its own, so the decoded frame is
            // released here whether it was accepted or not.
            const int added = av_buffersrc_add_frame_flags(graph.in, decoded.get(), AV_BUFFERSRC_FLAG_KEEP_REF);
            av_frame_unref(decoded.get());
            if (added < 0)
                return graphFailed(added);
            if (!drain(graph, filtered.get(), take, error))
                return false;
            // Asked after the drain, because take may just have received the last frame needed.
            if (enough && enough()) {
                done = true;
                return true;
            }
        }
    };

    // When the seek into the movie fails, reading starts at the movie's beginning instead: slower,
    // but the frames before the range are dropped by their timestamps all the same.
    if (range.from > 0 && av_seek_frame(m_input.get(), m_video->index, first, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(m_input.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    else if (range.from <= 0)
        av_seek_frame(m_input.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    // Pictures from before the seek must not mix with those after it, and a decoder that was
    // drained by an earlier pass takes no packets until it is flushed.
    avcodec_flush_buffers(m_decoder.get());
    while (!done) {
        if (m_cancelled.load())
            return movieFail(error, TRMovieExporter::Canceled, QStringLiteral("The conversion was cancelled"));
        // A read error ends the loop just as the end of the file does, and the frames gathered so
        // far are kept.
        if (av_read_frame(m_input.get(), packet.get()) < 0)
            break;
        bool ok = true;
        if (packet->stream_index == m_video->index) {
            // Set anew before each packet. Away from the wanted times only pictures that no other
            // refers to are skipped, as the rest may be needed to decode a wanted one later. The
            // stream's start is taken off, so the time is on the same scale as the range.
            if (wantedNear && packet->pts != AV_NOPTS_VALUE) {
                const int64_t origin = m_video->start_time != AV_NOPTS_VALUE ? m_video->start_time : 0;
                const double at = double(packet->pts - origin) * av_q2d(m_video->time_base);
                m_decoder->skip_frame = wantedNear(at) ? AVDISCARD_DEFAULT : AVDISCARD_NONREF;
            }
            ok = decode(packet.get());
        }
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // What the decoder and the filters still hold is not wanted any more, so neither is drained.
    if (enough && enough())
        return true;
    // The file ended before the range did: a decoder that reorders pictures may hold the last ones
    // back until it gets the null packet.
    if (!done && !decode(nullptr))
        return false;
    // The end of the input makes the filters give out what they kept; palettegen delivers its
    // palette only now.
    const int result = av_buffersrc_add_frame(graph.in, nullptr);
    if (result < 0)
        return graphFailed(result);
    return drain(graph, filtered.get(), take, error);
}

// Expects openSource() to have succeeded. The palette pass fills the progress up to 0.3, and the
// mapping pass the rest.
bool TRFFmpegGifWriter::convert(Range range, int fps, int quality, const QString& output, Written* written,
                                TRError* error)
{
    // The frame rate comes before the scaling, so that dropped frames are not scaled. For 1280x720
    // at 10 frames a second and quality 50 this is fps=10,scale=640:360:flags=bicubic.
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
    // palettegen gives no palette when no frame reached it, for instance when the range lies
    // between two pictures.
    if (!palette)
        return movieFail(error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to convert is empty"));

    // The second pass: this thread decodes, takes the frame rate's frames and scales them into
    // the palette's colours; threads of their own map bands of their rows onto the palette, and
    // another encodes the frames in order.
    // Its decoding is the lesser share of the work: a decoder of one thread keeps up, and each
    // further thread would hold another set of the movie's pictures beside the mapping's.
    if (!openDecoder(mappingPassDecoderThreads, error))
        return false;
    malloc_trim(0); // the first pass's pictures go back before the second's come

    // The mapper refers to gif and handed from its callback, so it is declared after them and
    // thereby destroyed before them.
    GifOutput gif;
    // Errors of the encoding callback are collected here and not in error, which belongs to the
    // decoding thread; mappingFailed() copies them over.
    TRError handed;
    std::unique_ptr<TRGifFrameMapper> mapper;
    // Called once, with the first frame of the second pass, since only the filtered frame tells
    // the scaled size and the time base. It makes a graph for each band, the function that joins
    // the bands and the callback that encodes.
    const auto startMapper = [&](const AVFrame* frame, AVRational base) {
        // A band gets at least mappingBandRows rows unless the whole frame has fewer, in which
        // case there is one band. This also keeps the rounding below from producing an empty band.
        const int bands = std::min(mappingThreads(), std::max(1, frame->height / mappingBandRows));
        std::vector<TRGifFrameMapper::Mapping> mappings;
        std::vector<int> tops;
        AVRational mappedBase = base;
        for (int band = 0; band < bands; ++band) {
            // Bands start on the dither pattern's rows.
            const int top = frame->height * band / bands / mappingBandRows * mappingBandRows;
            // Inner limits are rounded down to a multiple of mappingBandRows, and the last band
            // takes what remains. If that constant were 8, a height of 250 in two bands would
            // split at 125 / 8 * 8 = 120, giving 120 and 130 rows.
            const int bottom
                = band + 1 == bands ? frame->height : frame->height * (band + 1) / bands / mappingBandRows * mappingBandRows;
            tops.push_back(top);
            FrameShape shape;
            shape.width = frame->width;
            shape.height = bottom - top;
            shape.format = frame->format;
            shape.timeBase = base;
            shape.aspect = frame->sample_aspect_ratio.num ? frame->sample_aspect_ratio : AVRational{1, 1};
            // Shared, so that copies of the closure below keep using the same graph. Each band has
            // its own, which lets bands be mapped at the same time.
            auto graph = std::make_shared<Graph>();
            if (!makeGraph(QStringLiteral("[in][pal]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle[out]"),
                           shape, palette.get(), graph.get(), error))
                return false;
            mappedBase = graph->outBase;
            const int height = frame->height;
            // Maps one band of a frame; a null result tells the mapper that it failed.
            mappings.push_back([graph, top, bottom, height](const AVFrame* whole) {
                MovieFrame mapped;
                MovieFrame in(av_frame_clone(whole));
                MovieFrame out(av_frame_alloc());
                if (!in || !out)
                    return mapped;
                // The crop is made on a clone and moves only its pointers and size, so the whole
                // frame stays as it is for the other bands and no pixels are copied.
                in->crop_top = size_t(top);
                in->crop_bottom = size_t(height - bottom);
                if (av_frame_apply_cropping(in.get(), 0) < 0 || av_buffersrc_add_frame(graph->in, in.get()) < 0)
                    return mapped;
                // The palette came first, so each band leaves the mapping as it goes in.
                if (av_buffersink_get_frame(graph->out, out.get()) >= 0)
                    mapped = std::move(out);
                return mapped;
            });
        }
        const int width = frame->width;
        const int height = frame->height;
        // Puts the mapped bands back into one frame. The parts must be in the order of tops, one
        // for each band; a null result means failure.
        const auto join = [tops, width, height](const std::vector<MovieFrame>& parts) {
            MovieFrame whole(av_frame_alloc());
            MovieFrame none;
            if (!whole || parts.empty())
                return none;
            whole->format = parts.front()->format;
            whole->width = width;
            whole->height = height;
            // The properties bring the timestamp and the pixel shape along, which the encoder and
            // the header need.
            if (av_frame_get_buffer(whole.get(), 0) < 0 || av_frame_copy_props(whole.get(), parts.front().get()) < 0)
                return none;
            for (std::size_t band = 0; band < parts.size(); ++band) {
                const AVFrame* part = parts[band].get();
                // One byte a pixel, so the width is also the number of bytes to copy from each
                // row.
                av_image_copy_plane(whole->data[0] + std::ptrdiff_t(tops[band]) * whole->linesize[0], whole->linesize[0],
                                    part->data[0], part->linesize[0], width, part->height);
            }
            // Each band was mapped with the same palette, so the first band's serves the whole
            // frame.
            std::memcpy(whole->data[1], parts.front()->data[1], AVPALETTE_SIZE);
            return whole;
        };
        // The output is opened by the first joined frame, so a range without frames creates no
        // file. What fails in here is written to handed.
        mapper = std::make_unique<TRGifFrameMapper>(
            std::move(mappings), join,
            [&gif, &handed, &written, &output, mappedBase](AVFrame* mapped) {
                if (!gif.isOpen() && !gif.open(output, mapped, mappedBase, &handed))
                    return false;
                // The type came with the properties of the movie's picture; cleared, it leaves the
                // choice to the GIF encoder.
                mapped->pict_type = AV_PICTURE_TYPE_NONE;
                return gif.encode(mapped, &written->frames, &handed);
            },
            mappingWaiting);
        return true;
    };
    // Tells the two kinds of failure apart: when the mapper did not fail at mapping, the encoding
    // callback did, and the reason it left in handed is passed on.
    const auto mappingFailed = [&] {
        if (mapper && !mapper->mappingFailed()) {
            if (error)
                *error = handed;
            return false;
        }
        return movieFail(error, TRMovieExporter::EncodingFailed, QStringLiteral("The GIF's frames could not be mapped"));
    };
    const bool mapped = pass(
        range, QStringLiteral("[in]%1,format=bgra[out]").arg(frames), nullptr, 0.3, 1.0,
        [&](AVFrame* frame, AVRational base) {
            if (!mapper && !startMapper(frame, base))
                return false;
            return mapper->add(frame) || mappingFailed();
        },
        error);
    if (!mapped)
        return false;
    // The mapper has to be through with the encoder before this thread uses it: finish() first,
    // then the flush with a null frame, then the trailer.
    if (mapper && !mapper->finish())
        return mappingFailed();
    mapper.reset();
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

// The start and end are fractions of the duration: for a movie of 20 s, 0.25 and 0.5 select the
// seconds from 5 to 10. Values outside 0 to 1 are cut to it, fps is limited to 50 and quality to 1
// to 100.
bool TRFFmpegGifWriter::write(const QString& source, double start, double end, int fps, int quality,
                              const QString& output, TRError* error)
{
    if (output.isEmpty())
        return movieFail(error, TRMovieExporter::WriteFailed, QStringLiteral("No file to write the GIF to"));
    if (!openSource(source, error))
        return false;
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // Written as a negation so that a start or end that is not a number is refused as well.
    if (!(end > start) || fps < 1)
        return movieFail(error, TRMovieExporter::EmptyRange,
                         QStringLiteral("The part of the movie to convert is empty"));
    Written written;
    return convert({start * m_duration, end * m_duration}, std::clamp(fps, 1, 50), std::clamp(quality, 1, 100), output,
                   &written, error);
}

// The size in bytes, nothing when a step fails, and 0 for an empty range. An fps below 1 is raised
// to 1, whereas write() refuses it.
std::optional<std::uint64_t> TRFFmpegGifWriter::estimate(const QString& source, double start, double end, int fps,
                                                         int quality)
{
    // Few pictures are decoded while the panel waits: a thread of frames of its own each would cost
    // more in their pictures' memory than it saves.
    if (!openSource(source, nullptr, estimateDecoderThreads))
        return std::nullopt;
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    fps = std::clamp(fps, 1, 50);
    if (!(end > start))
        return 0;
    quality = std::clamp(quality, 1, 100);
    const Range range{start * m_duration, end * m_duration};
    // The number of GIF frames expected: 5 s at 12 a second make 60, and even the shortest range
    // has one.
    const int total = int(std::max(1.0, std::round((range.to - range.from) * fps)));

    // How much the movie changes about each GIF frame, read from the sizes of its compressed
    // pictures near that frame's time: demuxing alone, nothing decoded. A picture's size says as
    // much about its kind (a B-frame is small however much moves) as about the change, so the
    // sizes are summed over a few pictures about the frame.
    std::vector<double> activity(std::size_t(total), 0.0);
    std::vector<bool> changed(std::size_t(total), false);
    double pictureSeconds = 1.0 / 30;
    {
        MoviePacket packet(av_packet_alloc());
        if (!packet)
            return std::nullopt;
        const AVRational rate = m_video->avg_frame_rate.num > 0 ? m_video->avg_frame_rate : m_video->r_frame_rate;
        if (rate.num > 0)
            pictureSeconds = av_q2d(av_inv_q(rate));
        // A picture counts for the GIF frames within this many seconds on either side. At 10
        // frames a second half a GIF frame is 0.05 s; the span of activityPictures pictures
        // replaces it where that is longer.
        const double reach = std::max(0.5 / fps, activityPictures * pictureSeconds);
        const int64_t origin = m_video->start_time != AV_NOPTS_VALUE ? m_video->start_time : 0;
        // Starts early by the reach, as pictures shortly before the range also count for its first
        // frames.
        av_seek_frame(m_input.get(), m_video->index, movieStreamTime(m_video, std::max(0.0, range.from - reach)),
                      AVSEEK_FLAG_BACKWARD);
        while (av_read_frame(m_input.get(), packet.get()) >= 0) {
            if (packet->stream_index == m_video->index && packet->pts != AV_NOPTS_VALUE) {
                const double at = double(packet->pts - origin) * av_q2d(m_video->time_base) - range.from;
                // The GIF frames within reach of this picture: at 10 frames a second and a reach
                // of 0.1 s, a picture at 0.52 s adds its size to frames 5 and 6, from 4.2 rounded
                // up to 6.2 rounded down.
                const int first = std::max(1, int(std::ceil((at - reach) * fps)));
                const int last = std::min(total - 1, int(std::floor((at + reach) * fps)));
                for (int slot = first; slot <= last; ++slot)
                    activity[std::size_t(slot)] += packet->size;
                // The frame rate takes each picture into the GIF frame nearest to its time. A
                // frame whose pictures are all of the smallest kind (nothing but "as before")
                // repeats the one before, and so does a frame that gets no picture at all.
                const long nearest = std::lround(at * fps);
                if (nearest >= 1 && nearest < total && packet->size > unchangedPictureBytes)
                    changed[std::size_t(nearest)] = true;
                // Packets come in decoding order, so pictures of the range may still follow one
                // that lies just past its end; reading goes on until the reach is passed as well.
                if (at > range.to - range.from + reach)
                    break;
            }
            av_packet_unref(packet.get());
        }
        // Leaving the loop by the break keeps the last packet's data referenced.
        av_packet_unref(packet.get());
    }
    // The GIF's first frame is written whole, every later one only where it changed from the one
    // before. A short GIF is made of all its frames. Of a longer one, a few changes are measured
    // on their two frames: a repeated frame, when there are any, and changes to a new picture
    // taken by that activity, the middle one in time of each of as many groups of as many
    // changes, from the stillest to the busiest (the start of a recording is often unlike the
    // rest). The others are reckoned from the measured ones of the nearest activity (repeated
    // frames as the repeated one).
    struct Sample {
        int change = 0; // frame change-1 to frame change
        double activity = 0;
        bool repeat = false;
        // Filled after the encoding, already scaled up to all the rows the change covers.
        double bytes = 0;
    };
    std::vector<Sample> samples;
    std::vector<int> changes;
    std::vector<int> repeats;
    for (int change = 1; change < total; ++change)
        (changed[std::size_t(change)] ? changes : repeats).push_back(change);
    // Sampling would encode the first frame and two for each pair. A GIF with no more frames than
    // that is encoded outright, which needs no reckoning.
    const bool whole = total <= 2 * samplePairs + 1;
    if (!whole) {
        // Works on a copy, since nth_element reorders it, and needs at least one member. Of 9, 2,
        // 5 and 7 it picks 7, the one at index 2 once sorted.
        const auto middleOf = [](std::vector<int> members) {
            std::nth_element(members.begin(), members.begin() + std::ptrdiff_t(members.size() / 2), members.end());
            return members[members.size() / 2];
        };
        if (!repeats.empty())
            samples.push_back({middleOf(repeats), 0, true});
        // The groups are cut from this order. Changes of equal activity stay in the order of time.
        std::stable_sort(changes.begin(), changes.end(), [&activity](int a, int b) {
            return activity[std::size_t(a)] < activity[std::size_t(b)];
        });
        // A repeated frame, if one was picked, uses up one of the pairs.
        const std::size_t groups = std::size_t(samplePairs) - samples.size();
        const std::size_t count = changes.size();
        for (std::size_t group = 0; group < groups; ++group) {
            // Splits the changes as evenly as whole numbers allow: 10 changes in 4 groups start at
            // 0, 2, 5 and 7. With fewer changes than groups some groups are empty and are passed
            // over.
            const std::size_t from = count * group / groups;
            const std::size_t to = count * (group + 1) / groups;
            if (to <= from)
                continue;
            const int change
                = middleOf(std::vector<int>(changes.begin() + std::ptrdiff_t(from), changes.begin() + std::ptrdiff_t(to)));
            samples.push_back({change, activity[std::size_t(change)], false});
        }
    }
    // The frames fed to the encoder, in turn: the first, then each sample's two.
    std::vector<int> wanted;
    if (whole) {
        for (int index = 0; index < total; ++index)
            wanted.push_back(index);
    } else {
        wanted.push_back(0);
        // Sample i has its two frames at 1 + 2 * i and 2 + 2 * i, an order the code below relies
        // on. The same frame may occur twice when two samples are neighbours.
        for (const Sample& sample : samples) {
            wanted.push_back(sample.change - 1);
            wanted.push_back(sample.change);
        }
    }
    const int lastWanted = *std::max_element(wanted.begin(), wanted.end());
    // One pass picks those frames as the GIF's frame rate takes them; the decoding stops after
    // the last, pictures no other picture refers to are skipped while no wanted frame is near,
    // and nothing else is filtered, mapped or encoded.
    // The frame rate's output is counted in its frames (the first may be the second slot when
    // the part starts between two pictures): a frame's slot is its time in frames.
    std::vector<MovieFrame> frames(wanted.size());
    // A whole GIF collects its frames in all; a sampled one uses firstOut and frames, where
    // frames[i] answers wanted[i].
    std::vector<MovieFrame> all;
    MovieFrame firstOut;
    int64_t lastSlot = -1;
    const auto keep = [&](AVFrame* frame, AVRational base) {
        const int64_t slot = av_rescale_q(frame->pts, base, AVRational{1, fps});
        lastSlot = slot;
        MovieFrame* into = nullptr;
        if (whole) {
            all.emplace_back();
            into = &all.back();
        } else if (!firstOut) {
            into = &firstOut;
        }
        if (into && !(*into = MovieFrame(av_frame_clone(frame))))
            return false;
        // The search goes on after a match, because two samples may want the same frame and each
        // needs a frame object with its own timestamp. Index 0 is left out, as firstOut takes its
        // place.
        for (std::size_t i = 1; !whole && i < wanted.size(); ++i) {
            if (wanted[i] == slot && !frames[i] && !(frames[i] = MovieFrame(av_frame_clone(frame))))
                return false;
        }
        return true;
    };
    // Compared with at least, not equal, as the last wanted frame may not come out at all.
    const auto enough = [&] { return !whole && lastSlot >= lastWanted; };
    std::vector<double> wantedTimes;
    for (const int frame : wanted)
        wantedTimes.push_back(range.from + double(frame) / fps);
    std::sort(wantedTimes.begin(), wantedTimes.end());
    // One GIF frame plus nearPictures pictures on each side of a wanted time are decoded in full,
    // as the frame rate may choose any picture thereabouts.
    const double nearSeconds = 1.0 / fps + nearPictures * pictureSeconds;
    const auto near = [&wantedTimes, nearSeconds](double seconds) {
        // The times are sorted, so the first one not before the window decides: if it lies past
        // the window's end, no wanted time is inside.
        const auto next = std::lower_bound(wantedTimes.begin(), wantedTimes.end(), seconds - nearSeconds);
        return next != wantedTimes.end() && *next <= seconds + nearSeconds;
    };
    // No scaling here: the frames stay at the movie's size, and only the chosen ones are scaled
    // later. The progress stays at 0.
    const bool passed
        = pass(range, QStringLiteral("[in]fps=%1[out]").arg(fps), nullptr, 0, 0, keep, nullptr, enough, near);
    // The pass may have stopped while the decoder was skipping pictures, so the setting is undone
    // whatever the result.
    m_decoder->skip_frame = AVDISCARD_DEFAULT;
    if (!passed)
        return std::nullopt;
    // What the encoder is fed: the GIF's first frame, then each sample's two frames (a sample
    // whose frames did not come, the part being shorter than said, is left out).
    std::vector<AVFrame*> sampled;
    // Where the sample's second frame stands among those encoded. 0 marks a sample left out, which
    // is unambiguous because index 0 is the GIF's first frame.
    std::vector<std::size_t> secondAt(samples.size(), 0);
    if (whole) {
        for (MovieFrame& frame : all)
            sampled.push_back(frame.get());
    } else if (firstOut) {
        sampled.push_back(firstOut.get());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            MovieFrame& before = frames[1 + 2 * i];
            MovieFrame& after = frames[2 + 2 * i];
            if (!before || !after)
                continue;
            sampled.push_back(before.get());
            sampled.push_back(after.get());
            secondAt[i] = sampled.size() - 1;
        }
    }
    // Numbered in the order they are fed: the samples may be far apart and out of the order of
    // time, but the filters need timestamps that rise.
    for (std::size_t i = 0; i < sampled.size(); ++i)
        sampled[i]->pts = int64_t(i);
    if (sampled.empty())
        return std::nullopt;

    // The samples as the GIF's filters see them: scaled, in the colours the palette works in.
    FrameShape shape;
    shape.width = sampled.front()->width;
    shape.height = sampled.front()->height;
    shape.format = sampled.front()->format;
    shape.timeBase = AVRational{1, fps};
    shape.aspect = sampled.front()->sample_aspect_ratio.num ? sampled.front()->sample_aspect_ratio : AVRational{1, 1};
    const QString scale = gifScale(shape.width, shape.height, quality);
    // The comma in front is dropped, as the scaling starts the chain here. The null filter passes
    // frames on unchanged where there is none.
    const QString scaled = scale.isEmpty() ? QStringLiteral("null") : scale.mid(1);
    MovieFrame filtered(av_frame_alloc());
    if (!filtered)
        return std::nullopt;
    // Feeds the frames one by one, then ends the input. The caller keeps its references, since the
    // same canvases go through the palette's graph and then the mapping one.
    const auto feed = [&](Graph& graph, const std::vector<AVFrame*>& frames,
                          const std::function<bool(AVFrame*, AVRational)>& take) {
        for (AVFrame* frame : frames) {
            if (av_buffersrc_add_frame_flags(graph.in, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0
                || !drain(graph, filtered.get(), take, nullptr))
                return false;
        }
        return av_buffersrc_add_frame(graph.in, nullptr) >= 0 && drain(graph, filtered.get(), take, nullptr);
    };
    Graph shaping;
    if (!makeGraph(QStringLiteral("[in]%1,format=bgra[out]").arg(scaled), shape, nullptr, &shaping, nullptr))
        return std::nullopt;
    // One frame shaped; the decoded one is let go (only the shaped rows are kept).
    const auto shapeOne = [&](AVFrame* frame) {
        MovieFrame got;
        const bool ok = av_buffersrc_add_frame_flags(shaping.in, frame, 0) >= 0
                        && drain(shaping, filtered.get(), [&got](AVFrame* out, AVRational) {
                               got.reset(av_frame_clone(out));
                               return bool(got);
                           }, nullptr);
        // Leaves the frame blank also when the graph did not take it, so each sampled frame can be
        // shaped once only.
        av_frame_unref(frame);
        return ok ? std::move(got) : MovieFrame();
    };
    // Of a large frame only some rows are mapped and encoded: for each sample the rows its change
    // touches, and where those are more than the share of the rows mapped, bands of them spread evenly
    // over the change, their bytes counted in proportion to the rows they stand for. Rows go in
    // bands whose first row keeps its place in the dither's pattern.
    MovieFrame first = shapeOne(sampled.front());
    if (!first)
        return std::nullopt;
    const int width = first->width;
    const int height = first->height;
    // The rows of each frame that is mapped, rounded up to whole bands. If mappedShare were 4 and
    // bandRows 8, a height of 1080 would give 270 and then 272. Short GIFs and low frames keep all
    // rows.
    const int canvasRows = whole || height < bandedRows
                               ? height
                               : (height / mappedShare + bandRows - 1) / bandRows * bandRows;
    struct Rows {
        std::vector<int> rows;
        double share = 1; // the rows stood for, per row mapped
    };
    // Widens the span to whole bands, then takes all of its rows if they fit the canvas, or evenly
    // spaced bands of them. An empty span gives no rows and a share of 1.
    const auto rowsOf = [&](int from, int to) {
        Rows made;
        from = from / bandRows * bandRows;
        to = std::min(height, (to + bandRows - 1) / bandRows * bandRows);
        if (to - from <= canvasRows) {
            for (int row = from; row < to; ++row)
                made.rows.push_back(row);
            return made;
        }
        const int bands = (to - from + bandRows - 1) / bandRows;
        // Rounded up so that the chosen bands fit. With bands of 8 rows, 800 rows and a canvas of
        // 272, every third of the 100 bands is taken from band 1 on: 33 bands or 264 rows, each
        // standing for 800 / 264, about 3.03.
        const int every = (bands * bandRows + canvasRows - 1) / canvasRows;
        for (int band = every / 2; band < bands; band += every) {
            for (int row = from + band * bandRows; row < std::min(to, from + (band + 1) * bandRows); ++row)
                made.rows.push_back(row);
        }
        made.share = double(to - from) / double(made.rows.size());
        return made;
    };
    // The rows in which two frames differ; none when they are the same.
    const auto changedRows = [&](const AVFrame* one, const AVFrame* other) -> std::pair<int, int> {
        // Compares the four bytes of each pixel but not the padding after them, whose content is
        // undefined.
        const auto differs = [&](int row) {
            return std::memcmp(one->data[0] + std::ptrdiff_t(row) * one->linesize[0],
                               other->data[0] + std::ptrdiff_t(row) * other->linesize[0], std::size_t(width) * 4)
                   != 0;
        };
        int first = 0;
        while (first < height && !differs(first))
            ++first;
        if (first == height)
            return {0, 0};
        // A differing row is known to exist, so the search from the bottom ends there at the
        // latest. The result is half-open: a change in rows 10 to 12 only gives 10 and 13.
        int last = height;
        while (last > first && !differs(last - 1))
            --last;
        return {first, last};
    };
    // A frame's rows on a canvas of the same rows for every frame; the canvas's rows left over
    // come from a frame both of a pair share, so they are no change.
    std::vector<MovieFrame> canvases;
    // Copies the chosen rows to the top of a canvas and fills the others from rest. The canvases
    // are numbered as they are appended, so timestamps match their places.
    const auto paint = [&](const AVFrame* frame, const AVFrame* rest, const Rows& rows) {
        MovieFrame canvas(av_frame_alloc());
        if (!canvas)
            return false;
        canvas->format = AV_PIX_FMT_BGRA;
        canvas->width = width;
        canvas->height = canvasRows;
        canvas->sample_aspect_ratio = frame->sample_aspect_ratio;
        if (av_frame_get_buffer(canvas.get(), 0) < 0)
            return false;
        for (int row = 0; row < canvasRows; ++row) {
            const bool own = std::size_t(row) < rows.rows.size();
            const AVFrame* from = own ? frame : rest;
            const int at = own ? rows.rows[std::size_t(row)] : row % height;
            std::memcpy(canvas->data[0] + std::ptrdiff_t(row) * canvas->linesize[0],
                        from->data[0] + std::ptrdiff_t(at) * from->linesize[0], std::size_t(width) * 4);
        }
        canvas->pts = int64_t(canvases.size());
        canvases.push_back(std::move(canvas));
        return true;
    };
    // Indexed like the canvases, and so like the sizes the encoder reports.
    std::vector<double> shares(sampled.size(), 1.0);
    if (canvasRows == height) {
        first->pts = 0;
        // The first frame was shaped above and its sampled frame is blank by now, so it is moved
        // in and the loop starts at 1.
        canvases.push_back(std::move(first));
        for (std::size_t i = 1; i < sampled.size(); ++i) {
            canvases.push_back(shapeOne(sampled[i]));
            if (!canvases.back())
                return std::nullopt;
            canvases.back()->pts = int64_t(i);
        }
    } else {
        // The first frame is written whole, so its bands are spread over the full height.
        const Rows all = rowsOf(0, height);
        shares[0] = all.share;
        if (!paint(first.get(), first.get(), all))
            return std::nullopt;
        first.reset();
        // Pair by pair, so that only one pair of full shaped frames is held at a time beside the
        // canvases.
        for (std::size_t i = 1; i + 1 < sampled.size(); i += 2) {
            const MovieFrame before = shapeOne(sampled[i]);
            const MovieFrame after = shapeOne(sampled[i + 1]);
            if (!before || !after)
                return std::nullopt;
            // For two equal frames no rows are chosen, and both canvases are filled from the
            // first, so the encoder sees a true repeat.
            const auto [from, to] = changedRows(before.get(), after.get());
            const Rows rows = rowsOf(from, to);
            // Only the second frame's share is kept, as only its bytes are used; the first merely
            // gives the encoder the picture it changes from.
            shares[i + 1] = rows.share;
            if (!paint(before.get(), before.get(), rows) || !paint(after.get(), before.get(), rows))
                return std::nullopt;
        }
    }
    sampled.clear();
    std::vector<AVFrame*> painted;
    for (MovieFrame& canvas : canvases)
        painted.push_back(canvas.get());

    // The palette of the samples, then the samples mapped and encoded as the conversion does it.
    FrameShape canvasShape = shape;
    canvasShape.width = width;
    canvasShape.height = canvasRows;
    canvasShape.format = AV_PIX_FMT_BGRA;
    MovieFrame palette;
    Graph gathering;
    if (!makeGraph(QStringLiteral("[in]palettegen=stats_mode=diff[out]"), canvasShape, nullptr, &gathering, nullptr)
        || !feed(gathering, painted,
                 [&palette](AVFrame* frame, AVRational) {
                     palette.reset(av_frame_clone(frame));
                     return true;
                 })
        || !palette)
        return std::nullopt;
    Graph mapping;
    GifOutput gif;
    Written written;
    if (!makeGraph(QStringLiteral("[in][pal]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle[out]"),
                   canvasShape, palette.get(), &mapping, nullptr)
        || !feed(mapping, painted,
                 [&](AVFrame* frame, AVRational base) {
                     // The empty path makes the output count its bytes; no file is made.
                     if (!gif.isOpen() && !gif.open(QString(), frame, base, nullptr))
                         return false;
                     frame->pict_type = AV_PICTURE_TYPE_NONE;
                     return gif.encode(frame, &written.frames, nullptr);
                 })
        || !gif.isOpen() || !gif.encode(nullptr, &written.frames, nullptr))
        return std::nullopt;
    const auto bytes = gif.finish(nullptr);
    if (!bytes || written.frames.empty())
        return std::nullopt;
    // Every frame was encoded, so the count is the answer.
    if (whole)
        return *bytes;
    const std::uint64_t frameBytes = std::accumulate(written.frames.begin(), written.frames.end(), std::uint64_t{0});
    // What the muxer wrote beyond the frames' packets. The comparison keeps the unsigned
    // difference from wrapping around.
    const std::uint64_t fixed = *bytes > frameBytes ? *bytes - frameBytes : 0;
    // The second frame of each sample followed its neighbour; the first followed a frame far away.
    std::vector<Sample> measured;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t second = secondAt[i];
        // Passes over samples whose frames did not come and those for which the encoder gave no
        // packet.
        if (second == 0 || second >= written.frames.size())
            continue;
        samples[i].bytes = double(written.frames[second]) * shares[second];
        measured.push_back(samples[i]);
    }
    std::vector<Sample> byActivity;
    std::optional<double> repeated;
    for (const Sample& sample : measured) {
        if (sample.repeat)
            repeated = sample.bytes;
        else
            byActivity.push_back(sample);
    }
    std::sort(byActivity.begin(), byActivity.end(),
              [](const Sample& a, const Sample& b) { return a.activity < b.activity; });
    // A change's bytes: between the two measured changes of the activities next to its own, in
    // proportion; beyond the stillest or the busiest, as that one.
    const auto reckoned = [&byActivity](double level) {
        if (byActivity.empty())
            return 0.0;
        const auto above = std::lower_bound(byActivity.begin(), byActivity.end(), level,
                                            [](const Sample& sample, double value) { return sample.activity < value; });
        if (above == byActivity.begin())
            return above->bytes;
        if (above == byActivity.end())
            return byActivity.back().bytes;
        const Sample& below = *(above - 1);
        const double span = above->activity - below.activity;
        const double share = span > 0 ? (level - below.activity) / span : 0.5;
        return below.bytes + (above->bytes - below.bytes) * share;
    };
    double later = 0;
    for (const int change : changes)
        later += reckoned(activity[std::size_t(change)]);
    // Without a measured repeat, a repeated frame costs as much as the stillest change measured.
    for (std::size_t i = 0; i < repeats.size(); ++i)
        later += repeated ? *repeated : (byActivity.empty() ? 0.0 : byActivity.front().bytes);
    // Fixed bytes of 800, a first frame of 10000 with a share of 3, and 50000 for the later frames
    // make 80800.
    return std::uint64_t(double(fixed) + double(written.frames.front()) * shares[0] + later);
}

// One thread on a single processor, otherwise two. convert() may use fewer bands when the frame is
// low.
int TRFFmpegGifWriter::mappingThreads()
{
    return std::clamp(av_cpu_count(), 1, 2);
}
