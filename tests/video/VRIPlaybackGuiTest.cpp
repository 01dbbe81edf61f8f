// The movie player the viewer gets from the playback module, in a desktop without a sound server:
// a movie plays silently, and a file that cannot be played is said once, after one more try.
#include "support/EventWaits.h"
#include "support/TestMovies.h"
#include "video/VRIMoviePlayer.h"
#include "video/VRIPlayback.h"
#include "video/VRIPlaybackModule.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

struct Opened {
    std::unique_ptr<VRIMoviePlayer> player;
    int frames = 0;
    QStringList failures;
};

std::unique_ptr<Opened> open(const QString& path)
{
    auto opened = std::make_unique<Opened>();
    TRError error;
    VRIPlayback* playback = VRIPlaybackModule::playback(&error);
    if (!playback) {
        ADD_FAILURE() << error.description.toStdString();
        return opened;
    }
    Opened* raw = opened.get();
    opened->player = playback->open(
        path, 0, [raw](const QImage&) { ++raw->frames; }, [] {}, [raw](const QString& why) { raw->failures << why; });
    return opened;
}

TEST(VRIPlaybackGuiTest, AMoviePlaysWithoutASoundServerAndNothingIsSaidToHaveFailed)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    QTemporaryDir dir;
    const QString movie = dir.filePath("clip.mp4");
    ASSERT_TRUE(TestMovies::make(movie, 4));
    qunsetenv("PULSE_SERVER");
    const auto opened = open(movie);
    ASSERT_TRUE(opened->player);
    EXPECT_FALSE(opened->player->hasSound());
    opened->player->play();
    EXPECT_TRUE(waitUntil([&] { return opened->player->currentTime() > 1.0; }, 15000))
        << opened->player->currentTime() << " " << opened->failures.join("; ").toStdString();
    EXPECT_GT(opened->frames, 10);
    EXPECT_EQ(opened->failures, QStringList());
}

TEST(VRIPlaybackGuiTest, AFileThatCannotBePlayedIsSaidOnceWithTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024, 'x'));
    file.close();
    const auto opened = open(path);
    ASSERT_TRUE(opened->player);
    opened->player->play();
    ASSERT_TRUE(waitUntil([&] { return !opened->failures.isEmpty(); }, 15000));
    EXPECT_FALSE(opened->failures.first().isEmpty());
    // It is read once more and then left: no second word.
    tavrilen::test::runEventsFor(1500);
    EXPECT_EQ(opened->failures.size(), 1) << opened->failures.join("; ").toStdString();
}

} // namespace
