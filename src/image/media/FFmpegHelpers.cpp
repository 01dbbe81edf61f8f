/*
 * Turns FFmpeg's result codes into text and TRError values, opens and probes a movie, and converts
 * between the movie's seconds and a stream's ticks.
 */
#include "image/media/FFmpegHelpers.h"

#include "image/TRMovieExporter.h"

#include <QFile>

#include <algorithm>
#include <cmath>

QString movieAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool movieFail(TRError* error, int code, const QString& description)
{
    if (error)
        *error = TRError{TRMovieExporter::errorDomain, code, description, {}};
    return false;
}

MovieInput movieOpen(const QString& path, QString* reason)
{
    AVFormatContext* raw = nullptr;
    const QByteArray native = QFile::encodeName(path);
    int result = avformat_open_input(&raw, native.constData(), nullptr, nullptr);
    if (result < 0) {
        *reason = movieAvError(result);
        return nullptr;
    }
    // From here the owner closes the context, also when the probing below fails; a failed
    // avformat_open_input has already freed it.
    MovieInput input(raw);
    result = avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        *reason = movieAvError(result);
        return nullptr;
    }
    return input;
}

double movieDuration(const AVFormatContext* input)
{
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        return double(input->duration) / AV_TIME_BASE;
    // Without a duration of the file the longest stream's counts; streams that state none are
    // passed over.
    double longest = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->duration != AV_NOPTS_VALUE)
            longest = std::max(longest, stream->duration * av_q2d(stream->time_base));
    }
    return longest;
}

int64_t movieStreamTime(const AVStream* stream, double seconds)
{
    // A stream may start off zero: with a start of 900 and a time base of 1/90000, 2 s becomes 900
    // + 180000 = 180900.
    const int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return origin + llround(seconds / av_q2d(stream->time_base));
}
