#include "recorder/media/TRFFmpegSoundBoost.h"

#include "recorder/media/TRFFmpegHandles.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace {
bool boostFail(TRError* error, const QString& description)
{
    if (error)
        *error = TRError{QStringLiteral("TRScreenRecording"), 2, description, {}};
    return false;
}

struct SoundInput {
    int streamIndex = -1;
    trff::Codec decoder;
    AVFilterContext* source = nullptr;
};

struct BoostState {
    trff::Input input;
    trff::Output output;
    int videoIndex = -1;
    AVStream* videoOut = nullptr;
    std::vector<SoundInput> sounds;
    trff::Graph graph;
    AVFilterContext* sink = nullptr;
    trff::Codec encoder;
    AVStream* soundOut = nullptr;
    int writeError = 0;
};

// The graph: [in0] gain and clip, mixed with [in1] when there is one, as the encoder takes it.
QString boostGraph(double gain, int inputs)
{
    const QString boost = QStringLiteral("[in0]volume=%1:precision=float,asoftclip=type=hard").arg(gain);
    const QString format = QStringLiteral("aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo[out]");
    if (inputs == 1)
        return boost + QLatin1Char(',') + format;
    return boost
           + QStringLiteral("[boosted];[boosted][in1]amix=inputs=2:duration=first:normalize=0,"
                            "asoftclip=type=hard,")
           + format;
}

bool buildGraph(BoostState& state, double gain, QString* why)
{
    state.graph.reset(avfilter_graph_alloc());
    AVFilterInOut* outputs = nullptr;
    for (std::size_t i = 0; i < state.sounds.size(); ++i) {
        SoundInput& sound = state.sounds[i];
        const AVStream* stream = state.input->streams[sound.streamIndex];
        char layout[128] = {};
        av_channel_layout_describe(&sound.decoder->ch_layout, layout, sizeof layout);
        const QByteArray arguments = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                                         .arg(stream->time_base.num)
                                         .arg(stream->time_base.den)
                                         .arg(sound.decoder->sample_rate)
                                         .arg(QString::fromUtf8(av_get_sample_fmt_name(sound.decoder->sample_fmt)))
                                         .arg(QString::fromUtf8(layout))
                                         .toUtf8();
        const QByteArray name = QStringLiteral("in%1").arg(i).toUtf8();
        if (avfilter_graph_create_filter(&sound.source, avfilter_get_by_name("abuffer"), name.constData(),
                                         arguments.constData(), nullptr, state.graph.get())
            < 0) {
            avfilter_inout_free(&outputs);
            *why = QStringLiteral("The sound of the movie cannot be read");
            return false;
        }
        AVFilterInOut* link = avfilter_inout_alloc();
        link->name = av_strdup(name.constData());
        link->filter_ctx = sound.source;
        link->pad_idx = 0;
        link->next = nullptr;
        // Kept in stream order.
        AVFilterInOut** tail = &outputs;
        while (*tail)
            tail = &(*tail)->next;
        *tail = link;
    }
    if (avfilter_graph_create_filter(&state.sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                     state.graph.get())
        < 0) {
        avfilter_inout_free(&outputs);
        *why = QStringLiteral("The sound graph cannot be made");
        return false;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = state.sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    const QByteArray description = boostGraph(gain, int(state.sounds.size())).toUtf8();
    int result = avfilter_graph_parse_ptr(state.graph.get(), description.constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0)
        result = avfilter_graph_config(state.graph.get(), nullptr);
    if (result < 0) {
        *why = QStringLiteral("The sound graph cannot be made: %1").arg(trff::errorText(result));
        return false;
    }
    return true;
}

bool openStreams(BoostState& state, const QString& movie, const QString& output, double gain, QString* why)
{
    AVFormatContext* input = nullptr;
    const QByteArray source = QFile::encodeName(movie);
    if (avformat_open_input(&input, source.constData(), nullptr, nullptr) < 0) {
        *why = QStringLiteral("%1 is no movie").arg(movie);
        return false;
    }
    state.input.reset(input);
    if (avformat_find_stream_info(input, nullptr) < 0) {
        *why = QStringLiteral("%1 is no movie").arg(movie);
        return false;
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && state.videoIndex < 0)
            state.videoIndex = int(i);
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && state.sounds.size() < 2) {
            const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
            SoundInput sound;
            sound.streamIndex = int(i);
            sound.decoder.reset(avcodec_alloc_context3(codec));
            if (!codec || avcodec_parameters_to_context(sound.decoder.get(), parameters) < 0
                || avcodec_open2(sound.decoder.get(), codec, nullptr) < 0) {
                *why = QStringLiteral("The sound of %1 cannot be decoded").arg(movie);
                return false;
            }
            state.sounds.push_back(std::move(sound));
        }
    }
    if (state.videoIndex < 0 || state.sounds.empty()) {
        *why = QStringLiteral("%1 has no video or no sound").arg(movie);
        return false;
    }
    AVFormatContext* out = nullptr;
    const QByteArray target = QFile::encodeName(output);
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", target.constData()) < 0 || !out) {
        *why = QStringLiteral("%1 cannot be written").arg(output);
        return false;
    }
    state.output.reset(out);
    state.videoOut = avformat_new_stream(out, nullptr);
    if (!state.videoOut
        || avcodec_parameters_copy(state.videoOut->codecpar, input->streams[state.videoIndex]->codecpar) < 0) {
        *why = QStringLiteral("The video cannot be copied");
        return false;
    }
    state.videoOut->codecpar->codec_tag = 0;
    state.videoOut->time_base = input->streams[state.videoIndex]->time_base;
    state.videoOut->avg_frame_rate = input->streams[state.videoIndex]->avg_frame_rate;

    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    state.encoder.reset(avcodec_alloc_context3(aac));
    state.encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    state.encoder->sample_rate = 48000;
    av_channel_layout_default(&state.encoder->ch_layout, 2);
    state.encoder->bit_rate = 160000;
    state.encoder->time_base = AVRational{1, 48000};
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        state.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(state.encoder.get(), aac, nullptr) < 0) {
        *why = QStringLiteral("The AAC encoder cannot be opened");
        return false;
    }
    state.soundOut = avformat_new_stream(out, nullptr);
    if (!state.soundOut || avcodec_parameters_from_context(state.soundOut->codecpar, state.encoder.get()) < 0) {
        *why = QStringLiteral("The sound track cannot be made");
        return false;
    }
    state.soundOut->time_base = state.encoder->time_base;
    if (!buildGraph(state, gain, why))
        return false;
    av_buffersink_set_frame_size(state.sink, unsigned(state.encoder->frame_size));
    if (avio_open(&out->pb, target.constData(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0) {
        *why = QStringLiteral("%1 cannot be written").arg(output);
        return false;
    }
    return true;
}

bool writePacket(BoostState& state, AVPacket* packet)
{
    if (state.writeError < 0)
        return false;
    state.writeError = std::min(0, av_interleaved_write_frame(state.output.get(), packet));
    return state.writeError >= 0;
}

bool encodeSound(BoostState& state, AVFrame* frame)
{
    if (avcodec_send_frame(state.encoder.get(), frame) < 0)
        return false;
    trff::Packet packet(av_packet_alloc());
    while (avcodec_receive_packet(state.encoder.get(), packet.get()) >= 0) {
        packet->stream_index = state.soundOut->index;
        av_packet_rescale_ts(packet.get(), state.encoder->time_base, state.soundOut->time_base);
        if (!writePacket(state, packet.get()))
            return false;
    }
    return true;
}

// Takes what the graph has ready to the encoder.
bool pullSound(BoostState& state)
{
    trff::Frame frame(av_frame_alloc());
    for (;;) {
        const int result = av_buffersink_get_frame(state.sink, frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(state.sink), state.encoder->time_base);
        const bool ok = encodeSound(state, frame.get());
        av_frame_unref(frame.get());
        if (!ok)
            return false;
    }
}

bool decodeInto(BoostState& state, SoundInput& sound, const AVPacket* packet)
{
    if (avcodec_send_packet(sound.decoder.get(), packet) < 0)
        return true; // a damaged packet is skipped
    trff::Frame frame(av_frame_alloc());
    while (avcodec_receive_frame(sound.decoder.get(), frame.get()) >= 0) {
        frame->pts = frame->best_effort_timestamp;
        if (av_buffersrc_add_frame_flags(sound.source, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
            return false;
        av_frame_unref(frame.get());
    }
    return true;
}
} // namespace

bool TRFFmpegSoundBoost::run(const QString& movie, const QString& output, double gain,
                             const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
{
    BoostState state;
    QString why;
    if (!openStreams(state, movie, output, gain, &why))
        return boostFail(error, why);
    const double duration = state.input->duration > 0 ? double(state.input->duration) / AV_TIME_BASE : 0;
    trff::Packet packet(av_packet_alloc());
    bool ok = true;
    while (ok && av_read_frame(state.input.get(), packet.get()) >= 0) {
        if (cancelled.load()) {
            ok = false;
            why = QStringLiteral("The processing was cancelled");
            break;
        }
        const AVStream* stream = state.input->streams[packet->stream_index];
        if (packet->stream_index == state.videoIndex) {
            if (progress && duration > 0 && packet->pts != AV_NOPTS_VALUE)
                progress(std::clamp(double(packet->pts) * av_q2d(stream->time_base) / duration, 0.0, 1.0));
            av_packet_rescale_ts(packet.get(), stream->time_base, state.videoOut->time_base);
            packet->stream_index = state.videoOut->index;
            packet->pos = -1;
            ok = writePacket(state, packet.get());
        } else {
            for (SoundInput& sound : state.sounds)
                if (sound.streamIndex == packet->stream_index)
                    ok = decodeInto(state, sound, packet.get()) && pullSound(state);
        }
        av_packet_unref(packet.get());
    }
    if (ok) {
        for (SoundInput& sound : state.sounds) {
            // The end of each input closes the graph's input.
            ok = decodeInto(state, sound, nullptr) && av_buffersrc_add_frame_flags(sound.source, nullptr, 0) >= 0 && ok;
        }
        ok = ok && pullSound(state) && encodeSound(state, nullptr);
    }
    const int trailer = av_write_trailer(state.output.get());
    if (ok && (trailer < 0 || state.writeError < 0)) {
        ok = false;
        why = QStringLiteral("%1 could not be written").arg(output);
    }
    if (!ok && why.isEmpty())
        why = QStringLiteral("The sound of %1 could not be processed").arg(movie);
    if (ok && progress)
        progress(1.0);
    return ok ? true : boostFail(error, why);
}
