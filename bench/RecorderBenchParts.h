#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

// What the recorder benchmarks share: the processor time of a process, and what ffprobe says
// of a movie.

inline double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ffprobe's answer to what, one value a line.
inline QString probe(const QString& path, const QStringList& what)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + what
                                                 + QStringList{QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    ffprobe.waitForFinished(120000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// The frames of the movie's first video stream, each decoded.
inline int framesIn(const QString& path)
{
    return probe(path, {QStringLiteral("-count_frames"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                        QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames")})
        .toInt();
}

// The movie's length in seconds.
inline double durationOf(const QString& path)
{
    return probe(path, {QStringLiteral("-show_entries"), QStringLiteral("format=duration")}).toDouble();
}
