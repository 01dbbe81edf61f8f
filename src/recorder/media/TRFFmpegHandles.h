/*
 * Gives FFmpeg's C objects single owners: each alias is a unique_ptr whose deleter calls the
 * matching FFmpeg free function. Many of those functions take the address of a pointer and null
 * it, which here reaches only the deleter's own parameter. A unique_ptr does not call its deleter
 * for null, so the deleters need no check.
 */
#pragma once

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Owners of the FFmpeg objects the recording module uses.
namespace trff {
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        // Freeing an output context does not close its file. pb is null when the file was never
        // opened or was already closed by the muxer's finish(); AVFMT_NOFILE formats do not use pb
        // for a file.
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerCloser {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct GraphCloser {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Scaler = std::unique_ptr<SwsContext, ScalerCloser>;
using Resampler = std::unique_ptr<SwrContext, ResamplerCloser>;
using Graph = std::unique_ptr<AVFilterGraph, GraphCloser>;

inline QString errorText(int code)
{
    // av_strerror() fills in a generic text for codes it does not know.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
} // namespace trff
