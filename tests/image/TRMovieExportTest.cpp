#include "FileManagerFixture.h"
#include "image/TRMovieExporter.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QByteArray movieRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed();
}

QString movieProbe(const QString& path, const QStringList& what)
{
    return QString::fromUtf8(
        movieRun("ffprobe", QStringList{"-v", "error"} + what + QStringList{"-of", "default=nw=1:nk=1", path}));
}

double movieDurationOf(const QString& path)
{
    return movieProbe(path, {"-show_entries", "format=duration"}).toDouble();
}

// One frame of a movie as small grey pixels, for comparing pictures.
QByteArray movieFrame(const QString& path, int index)
{
    return movieRun("ffmpeg", {"-v", "error", "-i", path, "-vf", QString("select=eq(n\\,%1),scale=64:48").arg(index),
                               "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
}

double movieDistance(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 1e9;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    return sum / double(a.size());
}

int movieModeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The result of one export, once its completion ran on the main thread.
struct MovieOutcome {
    bool done = false;
    std::optional<QString> path;
    std::optional<TRError> error;
    QList<double> progress;
    bool onMainThread = true;

    TRFileManager::MovieCompletion completion()
    {
        return [this](const std::optional<QString>& written, const std::optional<TRError>& failure) {
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            path = written;
            error = failure;
            done = true;
        };
    }
    TRFileManager::MovieProgress progressed()
    {
        return [this](double fraction) {
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            progress << fraction;
        };
    }
    // Runs the event loop until the completion came (a hang fails the test after a long while).
    void wait()
    {
        QElapsedTimer guard;
        guard.start();
        while (!done && guard.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 200);
        ASSERT_TRUE(done) << "the export never finished";
    }
};

class TRMovieExportTest : public ::testing::Test, public FileManagerFixture {
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            return;
        folder = new QTemporaryDir;
        // Four seconds at 25 frames, a key frame every two seconds, with sound.
        movieRun("ffmpeg", {"-v",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc=size=320x240:rate=25:duration=4",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:duration=4",
                            "-c:v",
                            "libx264",
                            "-g",
                            "50",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            "-shortest",
                            folder->path() + "/movie.mp4"});
        // Odd sides in full-resolution colour.
        movieRun("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=321x241:rate=10:duration=2", "-c:v",
                            "libx264", "-pix_fmt", "yuv444p", folder->path() + "/odd.mp4"});
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        if (!folder)
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make and inspect test movies (tools/deps)";
        movie = folder->path() + "/movie.mp4";
        ASSERT_TRUE(QFileInfo::exists(movie));
    }

    static inline QTemporaryDir* folder = nullptr;
    QString movie;
};
} // namespace

TEST_F(TRMovieExportTest, AMiddleHalfHasHalfTheLengthAndStartsOnTheRightFrame)
{
    QDir().mkpath(home + "/out");
    const QString target = home + "/out/half.mp4";
    MovieOutcome outcome;
    files->saveMovie(movie, 0.25, 0.75, target, 0, 100, 10, outcome.completion(), outcome.progressed());
    outcome.wait();
    ASSERT_EQ(outcome.path, std::optional<QString>(target))
        << (outcome.error ? outcome.error->description.toStdString() : "");
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(outcome.onMainThread);

    EXPECT_NEAR(movieDurationOf(target), 2.0, 0.08);
    EXPECT_EQ(movieProbe(target, {"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames"}),
              "50");
    EXPECT_EQ(movieProbe(target, {"-select_streams", "a:0", "-show_entries", "stream=codec_name"}), "aac");
    EXPECT_EQ(movieProbe(target, {"-select_streams", "v:0", "-show_entries", "stream=codec_name"}), "h264");

    // The first frame is the source's frame 25 (one second in), not a key frame's.
    const QByteArray first = movieFrame(target, 0);
    const double here = movieDistance(first, movieFrame(movie, 25));
    EXPECT_LT(here, movieDistance(first, movieFrame(movie, 24)));
    EXPECT_LT(here, movieDistance(first, movieFrame(movie, 26)));
    EXPECT_LT(here, movieDistance(first, movieFrame(movie, 0)));

    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_DOUBLE_EQ(outcome.progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ(namesIn(home + "/out"), QStringList{"half.mp4"}) << "no temporary file is left";
}

TEST_F(TRMovieExportTest, TheWholeMovieIsCopied)
{
    const QString target = home + "/whole.mp4";
    MovieOutcome outcome;
    files->saveMovie(movie, 0, 1, target, 0, 100, 10, outcome.completion());
    outcome.wait();
    ASSERT_EQ(outcome.path, std::optional<QString>(target));
    EXPECT_EQ(readAll(target), readAll(movie));
}

// An export notes its temporary file while it writes it; killed then, the program leaves the
// temporary (hidden) where the user saves, and the next start removes it there, and nothing
// else, whatever folder it is in.
TEST_F(TRMovieExportTest, AStartRemovesWhatAKilledExportLeftAndNothingElse)
{
    ASSERT_TRUE(QDir().mkpath(home + "/Shots"));
    MovieOutcome outcome;
    files->saveMovie(movie, 0.25, 0.75, home + "/Shots/part.mp4", 0, 100, 10, outcome.completion());
    outcome.wait();
    ASSERT_TRUE(outcome.path.has_value());
    EXPECT_TRUE(namesIn(unfinishedDir).isEmpty()) << "a finished export keeps its note";

    // What a kill in the middle of an export leaves: its note and its temporary.
    const QString stale = home + "/Shots/.tavrilen-a1B2c3D4e5F6.part";
    const QStringList kept{home + "/Shots/part.mp4", home + "/Shots/.tavrilen-short.part",
                           home + "/Shots/tavrilen-a1B2c3D4e5F6.part"};
    writeFile(stale, "half a movie");
    for (const QString& path : kept.mid(1))
        writeFile(path, "the user's");
    writeFile(unfinishedDir + "/export-0123456789ab", QFile::encodeName(stale));
    EXPECT_EQ(TRFileManager::removeUnfinishedExports(unfinishedDir), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(namesIn(unfinishedDir).isEmpty());
    // A note that names nothing (or no folder) costs nothing.
    writeFile(unfinishedDir + "/export-ba9876543210", "/nowhere/.tavrilen-a1B2c3D4e5F6.part");
    EXPECT_EQ(TRFileManager::removeUnfinishedExports(unfinishedDir), 0);
    EXPECT_TRUE(namesIn(unfinishedDir).isEmpty());
}

TEST_F(TRMovieExportTest, AFailedExportKeepsTheFileItWouldHaveReplaced)
{
    const QString target = home + "/kept/movie.mp4";
    writeFile(target, "old movie");
    writeFile(home + "/not-a-movie.mp4", "just text");
    MovieOutcome outcome;
    files->saveMovie(home + "/not-a-movie.mp4", 0.1, 0.9, target, 0, 100, 10, outcome.completion());
    outcome.wait();
    EXPECT_FALSE(outcome.path.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, TRFileManager::MovieFailed);
    EXPECT_EQ(readAll(target), "old movie");
    EXPECT_EQ(namesIn(home + "/kept"), QStringList{"movie.mp4"});
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("The movie was not exported"));
}

TEST_F(TRMovieExportTest, NamedExportsNeverReplaceAndTemporaryOnesArePrivate)
{
    QStringList written;
    for (int i = 0; i < 2; ++i) {
        MovieOutcome outcome;
        files->saveMovie(movie, 0.5, 1.0, "Clip.mp4", outcome.completion());
        outcome.wait();
        ASSERT_TRUE(outcome.path.has_value());
        written << *outcome.path;
    }
    EXPECT_EQ(written, (QStringList{moviesDir + "/Clip.mp4", moviesDir + "/Clip(1).mp4"}));
    EXPECT_NEAR(movieDurationOf(written.first()), 2.0, 0.08);

    MovieOutcome temporary;
    files->saveTmpMovie(movie, 0.0, 0.5, "../Clip.mp4", temporary.completion());
    temporary.wait();
    ASSERT_TRUE(temporary.path.has_value());
    const QFileInfo info(*temporary.path);
    EXPECT_EQ(info.fileName(), "Clip.mp4");
    EXPECT_EQ(QFileInfo(info.absolutePath()).absolutePath(), tmpDir);
    EXPECT_EQ(movieModeOf(info.absolutePath()), 0700);
    EXPECT_NEAR(movieDurationOf(*temporary.path), 2.0, 0.08);
}

TEST_F(TRMovieExportTest, OddSidesAreMadeEven)
{
    const QString target = home + "/even.mp4";
    MovieOutcome outcome;
    files->saveMovie(folder->path() + "/odd.mp4", 0.5, 1.0, target, 0, 100, 10, outcome.completion());
    outcome.wait();
    ASSERT_TRUE(outcome.path.has_value()) << outcome.error->description.toStdString();
    EXPECT_EQ(movieProbe(target, {"-select_streams", "v:0", "-show_entries", "stream=width,height,pix_fmt"}),
              "320\n240\nyuv420p");
    EXPECT_NEAR(movieDurationOf(target), 1.0, 0.12);
}

TEST_F(TRMovieExportTest, CancelledAndEmptyRangesAreErrors)
{
    const QString output = home + "/direct.mp4";
    writeFile(output, "");
    std::atomic<bool> cancelled{true};
    TRError error;
    EXPECT_FALSE(TRMovieExporter::exportRange(movie, 0.1, 0.9, output, cancelled, {}, &error));
    EXPECT_EQ(error.code, TRMovieExporter::Canceled);
    EXPECT_FALSE(TRMovieExporter::copyFile(movie, output, cancelled, {}, &error));
    EXPECT_EQ(error.code, TRMovieExporter::Canceled);

    cancelled = false;
    EXPECT_FALSE(TRMovieExporter::exportRange(movie, 0.6, 0.4, output, cancelled, {}, &error));
    EXPECT_EQ(error.code, TRMovieExporter::EmptyRange);
    EXPECT_NEAR(TRMovieExporter::durationOf(movie).value_or(0), 4.0, 0.05);
    EXPECT_FALSE(TRMovieExporter::durationOf(home + "/nothing.mp4").has_value());
}

TEST_F(TRMovieExportTest, TheFirstPictureIsTheMoviesFirstFrameAtItsSize)
{
    const QImage picture = TRMovieExporter::firstPicture(movie);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), movieProbe(movie, {"-select_streams", "v:0", "-show_entries", "stream=width"}).toInt());
    EXPECT_EQ(picture.height(), movieProbe(movie, {"-select_streams", "v:0", "-show_entries", "stream=height"}).toInt());
    // Compared as ffmpeg shows frames, small and grey (its grey is the limited-range luma, so
    // nearest rather than equal): the first frame, not a later one.
    const QImage small = picture.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    QByteArray grey;
    for (int y = 0; y < small.height(); ++y)
        grey.append(reinterpret_cast<const char*>(small.constScanLine(y)), small.width());
    const double first = movieDistance(grey, movieFrame(movie, 0));
    for (int later : {5, 25})
        EXPECT_LT(first, movieDistance(grey, movieFrame(movie, later))) << "frame " << later;

    // A file that is no movie has no picture.
    const QString text = home + "/notes.mp4";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no movie here") > 0);
    file.close();
    EXPECT_TRUE(TRMovieExporter::firstPicture(text).isNull());
}
