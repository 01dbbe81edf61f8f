// The recording's video track over a grabber of the test's own, which hands over pictures at
// given times of the capture clock: where the picture ends in the movie it writes.
#include "recorder/TRRecordingTimeline.h"
#include "recorder/media/TRFFmpegMuxer.h"
#include "recorder/media/TRFFmpegScreenTrack.h"
#include "recorder/media/TRScreenGrabber.h"

#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int trackRate = 10;
constexpr std::int64_t clockStart = 5'000'000;

// Grey pictures at the given times; then none (as a grabber held back by a busy machine is when
// the stop comes, or a cast the desktop ended).
class TimedGrabber final : public TRScreenGrabber {
public:
    explicit TimedGrabber(std::vector<std::int64_t> times)
        : m_times(std::move(times))
    {
    }
    QSize size() const override { return {64, 48}; }
    bool grab(const std::atomic<bool>&, std::int64_t* at) override
    {
        if (m_next >= m_times.size())
            return false;
        *at = m_times[m_next++];
        return true;
    }
    trff::Frame picture() override
    {
        trff::Frame frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 64;
        frame->height = 48;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return {};
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane == 0 ? 48 : 24); ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, plane == 0 ? 64 : 32);
        return frame;
    }

private:
    std::vector<std::int64_t> m_times;
    std::size_t m_next = 0;
};

// One picture every frame of the first `seconds` of the recording.
std::vector<std::int64_t> everyFrameFor(double seconds)
{
    std::vector<std::int64_t> times;
    for (int i = 0; i < int(seconds * trackRate); ++i)
        times.push_back(clockStart + std::int64_t(i) * 1'000'000 / trackRate);
    return times;
}

double videoSeconds(const QString& movie)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                            "stream=duration", "-of", "csv=p=0", movie});
    probe.waitForFinished(30000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

struct EndCase {
    const char* label;
    double picturesFor;
    // 0: no stop (the pictures ended on their own).
    double stoppedAfter;
    double endsAt;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

class ScreenTrackEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ScreenTrackEnd, ThePictureEndsWhereTheUserStoppedOrWhereThePicturesEnded)
{
    const EndCase c = GetParam();
    QTemporaryDir folder;
    const QString movie = folder.filePath("track.mp4");
    TimedGrabber grabber(everyFrameFor(c.picturesFor));
    TRFFmpegMuxer muxer;
    TRFFmpegScreenTrack track;
    QString why;
    ASSERT_TRUE(muxer.open(movie, &why)) << why.toStdString();
    ASSERT_TRUE(track.open(grabber, trackRate, muxer, &why)) << why.toStdString();
    ASSERT_TRUE(muxer.start(&why)) << why.toStdString();
    TRRecordingTimeline timeline;
    timeline.start(clockStart);
    std::atomic<bool> stop{c.stoppedAfter > 0};
    std::atomic<std::int64_t> stopAt{c.stoppedAfter > 0 ? clockStart + std::int64_t(c.stoppedAfter * 1e6) : 0};
    const std::int64_t end = track.run(timeline, stop, stopAt, muxer);
    ASSERT_TRUE(muxer.finish(&why)) << why.toStdString();
    EXPECT_NEAR(end / 1e6, c.endsAt, 1e-6);
    EXPECT_NEAR(videoSeconds(movie), c.endsAt, 1.0 / trackRate + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenTrackEnd,
    ::testing::Values(
        // The grabs were held back and had come to 0.3 s when the user stopped at one second: the
        // last picture lasts to the stop, where the sound ends.
        EndCase{"HeldBackAtTheStop", 0.3, 1.0, 1.0},
        // Grabs that kept up end with the stop as before.
        EndCase{"KeptUpWithTheStop", 1.0, 1.0, 1.0},
        // The desktop ended its cast: the movie ends with its last picture. (Three pictures: the
        // track's queue takes them all, however late its encoder.)
        EndCase{"EndedByTheDesktop", 0.3, 0, 0.3}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

} // namespace
