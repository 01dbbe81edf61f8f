#include "support/MovieProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace tavrilen::test {

std::optional<MovieProbe> MovieProbe::of(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-show_format"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    MovieProbe result;
    result.duration
        = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        const MovieProbe::Span span{stream.value(QStringLiteral("start_time")).toString().toDouble(),
                                    stream.value(QStringLiteral("duration")).toString().toDouble()};
        if (type == QLatin1String("video") && result.videoCodec.isEmpty()) {
            result.videoCodec = stream.value(QStringLiteral("codec_name")).toString();
            result.width = stream.value(QStringLiteral("width")).toInt();
            result.height = stream.value(QStringLiteral("height")).toInt();
            result.frameRate = stream.value(QStringLiteral("r_frame_rate")).toString();
            result.videoFrames = stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
            result.videoSpan = span;
        } else if (type == QLatin1String("audio")) {
            result.audioCodecs << stream.value(QStringLiteral("codec_name")).toString();
            result.audioSpans << span;
        }
    }
    return result;
}

std::optional<Loudness> Loudness::of(const QString& path, int soundTrack)
{
    return of(path, soundTrack, 0, -1);
}

std::optional<Loudness> Loudness::of(const QString& path, int soundTrack, double from, double length)
{
    // The stretch is cut from the decoded sound (atrim), on the movie's own clock.
    QString filter = QStringLiteral("volumedetect");
    if (length > 0)
        filter = QStringLiteral("atrim=start=%1:duration=%2,").arg(from).arg(length) + filter;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-i"), path,
                  QStringLiteral("-map"), QStringLiteral("0:a:%1").arg(soundTrack), QStringLiteral("-af"), filter,
                  QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return std::nullopt;
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const auto mean = QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+) dB")).match(log);
    const auto max = QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+) dB")).match(log);
    if (!mean.hasMatch() || !max.hasMatch())
        return std::nullopt;
    return Loudness{mean.captured(1).toDouble(), max.captured(1).toDouble()};
}

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                       QStringLiteral("error"), QStringLiteral("-y")}
                                               + arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

} // namespace tavrilen::test
