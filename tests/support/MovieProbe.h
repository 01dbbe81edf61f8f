#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrilen::test {

// What ffprobe says of a movie file, read as other programs read it.
struct MovieProbe {
    double duration = 0; // of the container, seconds
    QString videoCodec;
    int width = 0;
    int height = 0;
    QString frameRate; // r_frame_rate, as "30/1"
    int videoFrames = 0;
    QStringList audioCodecs; // one per sound track, in order
    // Where a stream starts and how long it runs, in seconds, as ffprobe states them.
    struct Span {
        double start = 0;
        double duration = 0;
        double end() const { return start + duration; }
    };
    Span videoSpan;
    QList<Span> audioSpans; // one per sound track, in order

    // Nothing when ffprobe rejects the file.
    static std::optional<MovieProbe> of(const QString& path);
};

// The mean and peak loudness of the movie's sound (FFmpeg's volumedetect), in dB.
struct Loudness {
    double mean = 0;
    double max = 0;

    static std::optional<Loudness> of(const QString& path, int soundTrack = 0);
    // The same over a stretch of the movie: from seconds in, for length seconds.
    static std::optional<Loudness> of(const QString& path, int soundTrack, double from, double length);
};

// Runs the ffmpeg program with the arguments; true when it succeeded.
bool runFfmpeg(const QStringList& arguments);

} // namespace tavrilen::test
