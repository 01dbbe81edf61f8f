#include "recorder/media/TRFFmpegSoundTrack.h"

#include "recorder/media/TRFFmpegMuxer.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

#include <algorithm>

namespace {
constexpr int soundRate = 48000;
constexpr int soundChannels = 2;
// Sound held back from the encoder until the end is known: more than the picture can run on
// past the stop (a grab under way, a frame or two).
constexpr int reserveSamples = soundRate / 4;
// After the stop the source is read until this far past it (microseconds), so that the cut at
// the picture's end falls inside captured sound...
constexpr std::int64_t readPastStop = 120000;
// ...but no longer than this after it, should the source stall.
constexpr std::int64_t stopGrace = 3000000;

// The pulse input of FFmpeg 5 fills in the count of channels in the old field only: it gives
// what was asked for.
int inputChannels(const AVCodecParameters& parameters)
{
    return parameters.ch_layout.nb_channels > 0 ? parameters.ch_layout.nb_channels : soundChannels;
}

// Demuxers name the samples by their codec only.
AVSampleFormat inputFormat(const AVCodecParameters& parameters)
{
    if (parameters.format >= 0)
        return AVSampleFormat(parameters.format);
    switch (parameters.codec_id) {
    case AV_CODEC_ID_PCM_F32LE:
        return AV_SAMPLE_FMT_FLT;
    case AV_CODEC_ID_PCM_S32LE:
        return AV_SAMPLE_FMT_S32;
    case AV_CODEC_ID_PCM_U8:
        return AV_SAMPLE_FMT_U8;
    default:
        return AV_SAMPLE_FMT_S16;
    }
}
} // namespace

TRFFmpegSoundTrack::~TRFFmpegSoundTrack()
{
    if (m_queue)
        av_audio_fifo_free(m_queue);
}

bool TRFFmpegSoundTrack::open(const QString& source, TRFFmpegMuxer& muxer, QString* why)
{
    const AVInputFormat* pulse = av_find_input_format("pulse");
    if (!pulse) {
        *why = QStringLiteral("The PulseAudio input of FFmpeg is missing");
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "sample_rate", soundRate, 0);
    av_dict_set_int(&options, "channels", soundChannels, 0);
    // Small fragments: the sound arrives as it is captured, not in large late blocks.
    av_dict_set_int(&options, "fragment_size", 4096, 0);
    const QByteArray name = source.toUtf8();
    AVFormatContext* input = nullptr;
    int result = avformat_open_input(&input, name.constData(), pulse, &options);
    av_dict_free(&options);
    if (result < 0) {
        *why = QStringLiteral("The sound source %1 cannot be recorded: %2").arg(source, trff::errorText(result));
        return false;
    }
    m_input.reset(input);
    if (m_input->nb_streams < 1) {
        *why = QStringLiteral("The sound source %1 gave no sound").arg(source);
        return false;
    }
    const AVCodecParameters* parameters = m_input->streams[0]->codecpar;
    m_inputRate = parameters->sample_rate;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *why = QStringLiteral("The AAC encoder is missing");
        return false;
    }
    m_encoder.reset(avcodec_alloc_context3(codec));
    m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_encoder->sample_rate = soundRate;
    av_channel_layout_default(&m_encoder->ch_layout, 2);
    m_encoder->bit_rate = 160000;
    m_encoder->time_base = AVRational{1, soundRate};
    if (muxer.wantsGlobalHeader())
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0) {
        *why = QStringLiteral("The AAC encoder cannot be opened: %1").arg(trff::errorText(result));
        return false;
    }
    SwrContext* resampler = nullptr;
    AVChannelLayout inputLayout{};
    if (parameters->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&inputLayout, &parameters->ch_layout);
    else
        av_channel_layout_default(&inputLayout, inputChannels(*parameters));
    result = swr_alloc_set_opts2(&resampler, &m_encoder->ch_layout, AV_SAMPLE_FMT_FLTP, soundRate, &inputLayout,
                                 inputFormat(*parameters), m_inputRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    m_resampler.reset(resampler);
    if (result < 0 || swr_init(m_resampler.get()) < 0) {
        *why = QStringLiteral("The sound of %1 cannot be converted").arg(source);
        return false;
    }
    m_queue = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, soundRate);
    m_stream = muxer.addStream(*m_encoder);
    if (!m_queue || !m_stream) {
        *why = QStringLiteral("The movie's sound track cannot be made");
        return false;
    }
    return true;
}

void TRFFmpegSoundTrack::run(const Clock& clock, TRFFmpegMuxer& muxer)
{
    trff::Packet packet(av_packet_alloc());
    const AVCodecParameters* parameters = m_input->streams[0]->codecpar;
    const int bytesPerFrame = av_get_bytes_per_sample(inputFormat(*parameters)) * inputChannels(*parameters);
    bool writing = true;
    while (writing && !muxer.failed()) {
        const std::int64_t stopAt = clock.stopAt.load();
        if (stopAt > 0 && m_anchor != AV_NOPTS_VALUE
            && m_anchor + av_rescale(m_consumed, 1000000, m_inputRate) >= stopAt + readPastStop)
            break;
        if (stopAt > 0 && av_gettime() > stopAt + stopGrace)
            break;
        if (av_read_frame(m_input.get(), packet.get()) < 0)
            break;
        const int inputSamples = bytesPerFrame > 0 ? packet->size / bytesPerFrame : 0;
        // The source's samples are its clock; when the first was captured follows from when
        // packets arrive: a packet's last sample was captured before it arrived, so the earliest
        // such time, counted back over the samples before it, is the best estimate. (The input's
        // own time stamps come from a filter that wanders by tenths of a second while it settles.)
        const std::int64_t arrived = av_gettime();
        const std::int64_t estimate = arrived - av_rescale(m_consumed + inputSamples, 1000000, m_inputRate);
        if (m_anchor == AV_NOPTS_VALUE || estimate < m_anchor)
            m_anchor = estimate;
        if (m_packets.load() == 0)
            m_firstArrival = arrived;
        m_packets.fetch_add(1);
        // A packet may hold seconds of sound: it is kept or left out in short pieces, so that the
        // start and the pauses fall where they were.
        for (int done = 0; done < inputSamples && writing;) {
            const int piece = std::min(inputSamples - done, 480);
            const std::int64_t at = m_anchor + av_rescale(m_consumed, 1000000, m_inputRate);
            m_consumed += piece;
            const std::optional<std::int64_t> movieTime = clock.timeline.movieTime(at);
            if (movieTime && (stopAt == 0 || at < stopAt + readPastStop)) {
                // The track starts with the movie: sound the source had not yet captured
                // when the picture began is silence.
                if (m_nextPts < 0) {
                    m_nextPts = 0;
                    writing = addSilence(int(av_rescale(*movieTime, soundRate, 1000000)));
                }
                writing = writing && convert(packet->data + std::ptrdiff_t(done) * bytesPerFrame, piece)
                          && drain(false, muxer);
            }
            done += piece;
        }
        av_packet_unref(packet.get());
    }
    // The track ends where the picture does.
    while (clock.videoEnd.load() < 0)
        av_usleep(2000);
    if (m_nextPts < 0)
        m_nextPts = 0;
    if (writing)
        writing = endAt(av_rescale(clock.videoEnd.load(), soundRate, 1000000)) && drain(true, muxer);
    encode(nullptr, muxer);
}

bool TRFFmpegSoundTrack::addSilence(int count)
{
    while (count > 0) {
        const int piece = std::min(count, soundRate / 10);
        uint8_t** silence = nullptr;
        if (av_samples_alloc_array_and_samples(&silence, nullptr, 2, piece, AV_SAMPLE_FMT_FLTP, 0) < 0)
            return false;
        av_samples_set_silence(silence, 0, piece, 2, AV_SAMPLE_FMT_FLTP);
        const int written = av_audio_fifo_write(m_queue, reinterpret_cast<void**>(silence), piece);
        av_freep(&silence[0]);
        av_freep(&silence);
        if (written < piece)
            return false;
        count -= piece;
    }
    return true;
}

bool TRFFmpegSoundTrack::endAt(std::int64_t samples)
{
    const std::int64_t queued = m_nextPts + av_audio_fifo_size(m_queue);
    if (queued <= samples)
        return addSilence(int(samples - queued));
    // Cut: keep the queue's first part only.
    const int keep = int(std::max<std::int64_t>(0, samples - m_nextPts));
    if (keep == 0) {
        av_audio_fifo_reset(m_queue);
        return true;
    }
    uint8_t** kept = nullptr;
    if (av_samples_alloc_array_and_samples(&kept, nullptr, 2, keep, AV_SAMPLE_FMT_FLTP, 0) < 0)
        return false;
    const int read = av_audio_fifo_read(m_queue, reinterpret_cast<void**>(kept), keep);
    av_audio_fifo_reset(m_queue);
    const int written = read > 0 ? av_audio_fifo_write(m_queue, reinterpret_cast<void**>(kept), read) : 0;
    av_freep(&kept[0]);
    av_freep(&kept);
    return written == keep;
}

bool TRFFmpegSoundTrack::convert(const uint8_t* samples, int count)
{
    const int room = swr_get_out_samples(m_resampler.get(), count);
    uint8_t** converted = nullptr;
    if (room <= 0 || av_samples_alloc_array_and_samples(&converted, nullptr, 2, room, AV_SAMPLE_FMT_FLTP, 0) < 0)
        return false;
    const uint8_t* in[] = {samples};
    const int made = swr_convert(m_resampler.get(), converted, room, in, count);
    if (made > 0)
        av_audio_fifo_write(m_queue, reinterpret_cast<void**>(converted), made);
    av_freep(&converted[0]);
    av_freep(&converted);
    return made >= 0;
}

bool TRFFmpegSoundTrack::drain(bool flush, TRFFmpegMuxer& muxer)
{
    const int frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1024;
    while (av_audio_fifo_size(m_queue) >= frameSize + (flush ? 0 : reserveSamples)
           || (flush && av_audio_fifo_size(m_queue) > 0)) {
        trff::Frame frame(av_frame_alloc());
        frame->nb_samples = std::min(frameSize, av_audio_fifo_size(m_queue));
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = soundRate;
        av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        av_audio_fifo_read(m_queue, reinterpret_cast<void**>(frame->data), frame->nb_samples);
        frame->pts = m_nextPts;
        m_nextPts += frame->nb_samples;
        if (!encode(frame.get(), muxer))
            return false;
    }
    return true;
}

bool TRFFmpegSoundTrack::encode(AVFrame* frame, TRFFmpegMuxer& muxer)
{
    if (avcodec_send_frame(m_encoder.get(), frame) < 0)
        return false;
    trff::Packet packet(av_packet_alloc());
    while (avcodec_receive_packet(m_encoder.get(), packet.get()) >= 0) {
        const bool written = muxer.write(packet.get(), m_stream, m_encoder->time_base);
        av_packet_unref(packet.get());
        if (!written)
            return false;
    }
    return true;
}
