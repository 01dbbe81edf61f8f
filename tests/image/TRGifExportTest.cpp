/*
 * Exports parts of test movies as GIFs through the file manager and checks the written files. Each
 * test passes the completion of a GifOutcome to saveMovie and then calls wait, which runs the
 * event loop until the completion has stored a path or an error; the results may be read only
 * after that. The checks cover rate, size, length, the estimate made beforehand, equality with
 * ffmpeg's own output, and input that is no movie.
 */
#include "FileManagerFixture.h"
#include "image/TRMovieExporter.h"
#include "support/TestMovies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tavrilen::test::TestMovies;

namespace {
// One GIF export through the file manager, once its completion ran.
struct GifOutcome {
    bool done = false;
    std::optional<QString> path;
    std::optional<TRError> error;

    // The returned function holds a pointer to this object, so the outcome must stay alive and in
    // place until the completion has run.
    TRFileManager::MovieCompletion completion()
    {
        return [this](const std::optional<QString>& written, const std::optional<TRError>& failure) {
            path = written;
            error = failure;
            // Set last, so that path and error are already filled in when wait sees it.
            done = true;
        };
    }
    void wait()
    {
        QElapsedTimer guard;
        guard.start();
        // Running the event loop lets queued work go on while the test waits. After 120,000 ms the
        // loop gives up, so a hung export fails the test instead of blocking the run.
        while (!done && guard.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        // A fatal assertion leaves only this function; the caller goes on, and its own ASSERT on
        // path or error ends the test.
        ASSERT_TRUE(done) << "the GIF export never finished";
    }
};

class TRGifExportTest : public ::testing::Test, public FileManagerFixture {
protected:
    void SetUp() override
    {
        // An empty path means the movie could not be had. Skipping in SetUp also keeps the test
        // body from running.
        movie = TestMovies::shared("ten.mp4", 10);
        if (movie.isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make and inspect test movies (tools/deps)";
    }

    QString movie;
};

TEST_F(TRGifExportTest, TheTrimmedPartBecomesAGifAtTheChosenRateAndSizeAndTheEstimateIsClose)
{
    struct Case {
        int fps;
        int quality;
        int width, height;
        bool large = false; // a 4-s 1280x720 movie, whose frames the estimate maps only in part
    };
    QDir().mkpath(home + "/gifs");
    const QString large = home + "/large.mp4";
    ASSERT_TRUE(TestMovies::make(large, 4, 1280, 720));
    // Quality acts as a percentage of the movie's width and height: 75 turns 1280x720 into
    // 960x540, and 50 gives 160x120 where 100 gives 320x240.
    for (const Case& c : {Case{10, 50, 160, 120}, Case{5, 100, 320, 240}, Case{12, 75, 960, 540, true}}) {
        SCOPED_TRACE(QString("%1 fps, %2x%3").arg(c.fps).arg(c.width).arg(c.height).toStdString());
        const QString movie = c.large ? large : this->movie;
        const QString target = home + QString("/gifs/clip%1-%2.gif").arg(c.fps).arg(c.width);
        // The trim runs from 0.2 to 0.7 as fractions of the length, so 5 s of the 10-s movie and 2
        // s of the 4-s one. The estimate has to get the same arguments as the export for the
        // comparison below to mean anything.
        const auto estimate = TRFileManager::estimateGifSize(movie, 0.2, 0.7, c.quality, c.fps);
        GifOutcome outcome;
        files->saveMovie(movie, 0.2, 0.7, target, TRAdvancedSettingsItem::GIF, c.quality, c.fps, outcome.completion());
        outcome.wait();
        ASSERT_TRUE(outcome.path.has_value()) << (outcome.error ? outcome.error->description.toStdString() : "");
        EXPECT_EQ(*outcome.path, target);
        EXPECT_EQ(TestMovies::probe(target, "stream=codec_name"), "gif");
        EXPECT_EQ(TestMovies::probe(target, "stream=width").toInt(), c.width);
        EXPECT_EQ(TestMovies::probe(target, "stream=height").toInt(), c.height);
        // Half the movie at the rate, each frame shown 1/fps s.
        const double seconds = c.large ? 2.0 : 5.0;
        EXPECT_NEAR(TestMovies::frameCount(target), seconds * c.fps, 1);
        // GIF stores delays in hundredths of a second, and 1/12 s is no whole number of those, so
        // the tolerance is one frame plus a little over a hundredth.
        EXPECT_NEAR(TestMovies::duration(target), seconds, 1.0 / c.fps + 0.011);
        const double written = double(QFileInfo(target).size());
        ASSERT_TRUE(estimate.has_value());
        EXPECT_NEAR(double(*estimate), written, written * 0.15) << "estimate " << *estimate << ", written " << written;
    }
}

// The frames are mapped onto the palette on several threads, a band of rows each, and joined
// again: the GIF holds the same pixels and timings as the same filters give in one thread, so the
// file is byte for byte what ffmpeg's two passes of them write.
TEST_F(TRGifExportTest, TheGifIsWhatTheSameFiltersGiveInOneThread)
{
    const QString large = home + "/large.mp4";
    ASSERT_TRUE(TestMovies::make(large, 3, 1280, 720));
    const QString target = home + "/large.gif";
    GifOutcome outcome;
    // Quality 100 keeps the full size, which is why the reference commands below need no scale
    // filter.
    files->saveMovie(large, 0, 1, target, TRAdvancedSettingsItem::GIF, 100, 10, outcome.completion());
    outcome.wait();
    ASSERT_TRUE(outcome.path.has_value()) << (outcome.error ? outcome.error->description.toStdString() : "");
    const QString palette = home + "/palette.png";
    const QString reference = home + "/reference.gif";
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-threads", "1", "-i", large, "-vf",
                                           "fps=10,palettegen=stats_mode=diff", palette}),
              0);
    // The movie is input 0 and the palette input 1, hence [1:v]. The filter options must match
    // those of the exporter, or the bytes differ.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-threads", "1", "-i", large, "-i", palette,
                                           "-filter_threads", "1", "-lavfi",
                                           "fps=10[x];[x][1:v]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle",
                                           reference}),
              0);
    QFile ours(target);
    QFile theirs(reference);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    const QByteArray written = ours.readAll();
    // Two empty files would also compare equal.
    EXPECT_GT(written.size(), 0);
    EXPECT_TRUE(written == theirs.readAll()) << "the GIF differs from the filters' own";
}

TEST_F(TRGifExportTest, AFileThatIsNoMovieGivesAnErrorAndLeavesTheTargetAlone)
{
    // The target exists beforehand, so a failed export that truncated or replaced it would show.
    writeFile(home + "/text.mp4", "just text");
    const QString target = home + "/kept.gif";
    writeFile(target, "old gif");
    GifOutcome outcome;
    files->saveMovie(home + "/text.mp4", 0, 1, target, TRAdvancedSettingsItem::GIF, 100, 10, outcome.completion());
    outcome.wait();
    EXPECT_FALSE(outcome.path.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, TRFileManager::MovieFailed);
    EXPECT_EQ(readAll(target), "old gif");
    EXPECT_FALSE(TRFileManager::estimateGifSize(home + "/text.mp4", 0, 1, 100, 10).has_value());
}

} // namespace
