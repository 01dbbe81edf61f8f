#include "support/TestMovies.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>

namespace tavrilen::test {

namespace {
QString moviesRun(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
} // namespace

bool TestMovies::available()
{
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty() && !QStandardPaths::findExecutable("ffprobe").isEmpty();
}

bool TestMovies::make(const QString& path, double seconds, int width, int height, int rate)
{
    bool ok = false;
    const QString length = QString::number(seconds);
    moviesRun("ffmpeg",
              {"-v",
               "error",
               "-y",
               "-f",
               "lavfi",
               "-i",
               QString("testsrc=size=%1x%2:rate=%3:duration=%4").arg(width).arg(height).arg(rate).arg(length),
               "-f",
               "lavfi",
               "-i",
               QString("sine=frequency=440:duration=%1").arg(length),
               "-c:v",
               "libx264",
               "-preset",
               "ultrafast",
               "-pix_fmt",
               "yuv420p",
               "-c:a",
               "aac",
               "-shortest",
               path},
              &ok);
    return ok;
}

QString TestMovies::probe(const QString& path, const QString& entry)
{
    return moviesRun(
        "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", entry, "-of", "default=nw=1:nk=1", path});
}

double TestMovies::duration(const QString& path)
{
    return probe(path, "format=duration").toDouble();
}

int TestMovies::frameCount(const QString& path)
{
    return moviesRun("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path})
        .toInt();
}

QString TestMovies::shared(const QString& name, double seconds)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> made;
    if (const auto known = made.constFind(name); known != made.constEnd())
        return *known;
    const QString path = folder.path() + QLatin1Char('/') + name;
    const QString result = folder.isValid() && available() && make(path, seconds) ? path : QString();
    made.insert(name, result);
    return result;
}

} // namespace tavrilen::test
