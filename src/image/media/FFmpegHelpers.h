#pragma once

#include "foundation/TRError.h"

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// What the movie module's codecs share: owners of the FFmpeg objects, opening a movie, its
// duration, and errors in TRMovieExporter's domain.
struct MovieInputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct MovieOutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct MovieCodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct MovieFrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct MoviePacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct MovieScalerCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct MovieGraphCloser {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using MovieInput = std::unique_ptr<AVFormatContext, MovieInputCloser>;
using MovieOutput = std::unique_ptr<AVFormatContext, MovieOutputCloser>;
using MovieCodec = std::unique_ptr<AVCodecContext, MovieCodecCloser>;
using MovieFrame = std::unique_ptr<AVFrame, MovieFrameCloser>;
using MoviePacket = std::unique_ptr<AVPacket, MoviePacketCloser>;
using MovieScaler = std::unique_ptr<SwsContext, MovieScalerCloser>;
using MovieGraph = std::unique_ptr<AVFilterGraph, MovieGraphCloser>;

QString movieAvError(int code);
// False, with the error in TRMovieExporter's domain.
bool movieFail(TRError* error, int code, const QString& description);
// The file opened and its streams probed; none and why otherwise.
MovieInput movieOpen(const QString& path, QString* reason);
// Seconds; 0 when neither the file nor a stream says.
double movieDuration(const AVFormatContext* input);
// A time of the movie (seconds from its start) in a stream's time base.
int64_t movieStreamTime(const AVStream* stream, double seconds);
