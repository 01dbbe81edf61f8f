#include "recorder/media/TRFFmpegRecordingCodec.h"

#include "recorder/media/TRFFmpegHandles.h"
#include "recorder/media/TRFFmpegScreenRecording.h"
#include "recorder/media/TRFFmpegSoundBoost.h"

#include <QFile>

std::unique_ptr<TRRecordingJob> TRFFmpegRecordingCodec::record(const TRRecordingRequest& request,
                                                               TRRecordingJob::Events events)
{
    return std::make_unique<TRFFmpegScreenRecording>(request, std::move(events));
}

bool TRFFmpegRecordingCodec::boostSystemSound(const QString& movie, const QString& output, double gain,
                                              const std::atomic<bool>& cancelled, const Progress& progress,
                                              TRError* error)
{
    return TRFFmpegSoundBoost::run(movie, output, gain, cancelled, progress, error);
}

std::optional<TRMovieFacts> TRFFmpegRecordingCodec::probe(const QString& path)
{
    AVFormatContext* context = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (avformat_open_input(&context, native.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    trff::Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return std::nullopt;
    TRMovieFacts facts;
    facts.duration = context->duration > 0 ? double(context->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVMediaType type = context->streams[i]->codecpar->codec_type;
        facts.videoStreams += type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
        facts.audioStreams += type == AVMEDIA_TYPE_AUDIO ? 1 : 0;
    }
    return facts;
}

extern "C" Q_DECL_EXPORT TRRecordingCodec* tavrilenRecordingCodec()
{
    // The encoders' statistics are no news for the program's output.
    av_log_set_level(AV_LOG_ERROR);
    static TRFFmpegRecordingCodec codec;
    return &codec;
}
