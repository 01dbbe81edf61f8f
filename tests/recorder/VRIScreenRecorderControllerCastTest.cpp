// The recorder controller on a Wayland desktop, over a fake monitor cast and a fake recording
// module: the recording starts once the desktop casts, from the cast's pictures and the part of
// the monitor the frame holds; a cast that does not start is told and records nothing; the end
// of the cast while recording stops it, keeping the movie.
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "recorder/VRIScreenRecorderController.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "upload/TRProgressTracker.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tavrilen::test::waitUntil;

namespace recorder_cast_test {

// What the controller did with its casts; outlives them.
struct CastLog {
    int made = 0;
    int destroyed = 0;
    int forgotten = 0;
    bool cursor = false;
    int framerate = 0;
    std::function<void(const TRMonitorCast::Started&)> done;
    std::function<void(const QString&)> ended;
};

class FakeCast final : public TRMonitorCast {
public:
    explicit FakeCast(CastLog& log)
        : m_log(log)
    {
        ++m_log.made;
    }
    ~FakeCast() override { ++m_log.destroyed; }
    void start(bool cursor, int framerate, std::function<void(const Started&)> done,
               std::function<void(const QString&)> ended) override
    {
        m_log.cursor = cursor;
        m_log.framerate = framerate;
        m_log.done = std::move(done);
        m_log.ended = std::move(ended);
    }
    void forgetChoice() override { ++m_log.forgotten; }

private:
    CastLog& m_log;
};

// A recording that writes its file and ends, from a worker, when told to finish.
class FakeJob final : public TRRecordingJob {
public:
    FakeJob(const TRRecordingRequest& request, Events events)
        : m_events(std::move(events))
    {
        QFile file(request.output);
        if (file.open(QIODevice::WriteOnly))
            file.write("recorded movie");
    }
    ~FakeJob() override
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    void pause() override { }
    void resume() override { }
    void finish() override
    {
        if (!m_worker.joinable())
            m_worker = std::thread([this] { m_events.finished(true, TRError{}); });
    }

private:
    Events m_events;
    std::thread m_worker;
};

class FakeCodec final : public TRRecordingCodec {
public:
    std::unique_ptr<TRRecordingJob> record(const TRRecordingRequest& request, TRRecordingJob::Events events) override
    {
        requests.push_back(request);
        return std::make_unique<FakeJob>(request, std::move(events));
    }
    bool boostSystemSound(const QString&, const QString&, double, const std::atomic<bool>&, const Progress&,
                          TRError*) override
    {
        return false;
    }
    std::optional<TRMovieFacts> probe(const QString&) override { return TRMovieFacts{6.0, 1, 0}; }
    std::vector<TRCaptureDevice> inputDevices(const QString&) override { return {}; }

    std::vector<TRRecordingRequest> requests;
};

class Alerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

class RecorderCastTest : public ::testing::Test {
protected:
    RecorderCastTest()
        : m_controller(
            [this] {
                VRIScreenRecorderController::Environment environment{
                    m_scheduler, TRLogManager::instance(), m_alerts, m_tracker, m_notifications, m_folder.path(),
                    [this](TRError*) { return &m_codec; }};
                environment.monitorCast = [this] { return std::make_unique<FakeCast>(m_casts); };
                return environment;
            }(),
            [this](const QString& path) { m_handedOver << path; })
    {
    }

    QString movie() const { return m_folder.filePath(QStringLiteral("movie.mp4")); }

    // The frame's area on its screen; the recording asks for its cast 0.2 s later.
    void record(const QRect& area, bool cursor = true, const QRect& screen = QRect(0, 0, 1920, 1080))
    {
        TRScreenRecorder::Recording recording;
        recording.screen = screen;
        recording.area = area;
        recording.filePath = movie();
        recording.framerate = 24;
        recording.captureCursor = cursor;
        m_controller.initControllerWithRecordingScreen(recording);
        m_scheduler.advance(200ms);
    }

    void castStarts(const QRect& monitor)
    {
        ASSERT_TRUE(m_casts.done);
        m_pictures = std::make_shared<TRCastPictures>();
        m_casts.done(TRMonitorCast::Started{m_pictures, monitor, {}, false});
    }

    QTemporaryDir m_folder;
    tavrilen::test::ManualScheduler m_scheduler;
    TRNotificationCenter m_notifications;
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    Alerts m_alerts;
    FakeCodec m_codec;
    CastLog m_casts;
    std::shared_ptr<TRCastPictures> m_pictures;
    QStringList m_handedOver;
    VRIScreenRecorderController m_controller;
};


TEST(RecorderCastAreaTest, TheCropIsTakenFromTheMonitorFromItsCorner)
{
    const struct Case {
        const char* name;
        QRect crop;
        QRect monitor;
        QRect expected;
    } cases[] = {
        {"the first monitor", QRect(99, 199, 642, 482), QRect(0, 0, 1920, 1080), QRect(99, 199, 642, 482)},
        {"a monitor right of it", QRect(2019, 199, 642, 482), QRect(1920, 0, 2560, 1440), QRect(99, 199, 642, 482)},
        {"partly over the edge", QRect(1800, 1000, 200, 200), QRect(0, 0, 1920, 1080), QRect(1800, 1000, 120, 80)},
        {"on another monitor", QRect(2019, 199, 642, 482), QRect(0, 0, 1920, 1080), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VRIScreenRecorderController::castArea(c.crop, c.monitor), c.expected) << c.name;
}

TEST(RecorderCastAreaTest, TheAreaIsScaledToTheFramesPixelsWithAnEvenSize)
{
    const struct Case {
        const char* name;
        QRect area;
        QSize monitor;
        QSize frame;
        QRect expected;
    } cases[] = {
        {"as many pixels as units", QRect(99, 199, 642, 482), QSize(1920, 1080), QSize(1920, 1080),
         QRect(99, 199, 642, 482)},
        {"a doubled monitor", QRect(99, 199, 642, 482), QSize(1280, 720), QSize(2560, 1440),
         QRect(198, 398, 1284, 964)},
        {"odd sizes made even", QRect(10, 10, 101, 51), QSize(640, 480), QSize(640, 480), QRect(10, 10, 100, 50)},
        {"cut at the frame's edge", QRect(600, 400, 100, 100), QSize(640, 480), QSize(640, 480),
         QRect(600, 400, 40, 80)},
        {"outside the frame", QRect(700, 10, 50, 50), QSize(640, 480), QSize(640, 480), QRect()},
        {"no monitor size", QRect(0, 0, 50, 50), QSize(), QSize(640, 480), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRCastPictures::cropInFrame(c.area, c.monitor, c.frame), c.expected) << c.name;
}

TEST(RecorderCastPicturesTest, OnlyTheNewestPictureIsKeptAndNoneAfterTheEnd)
{
    TRCastPictures pictures;
    EXPECT_FALSE(pictures.withNewest([](const TRCastPictures::Picture&) {}));
    // Two rows of two pixels with padding at each row's end: the copy is without it.
    const unsigned char first[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE, 9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE};
    pictures.put(first, 10, QSize(2, 2), TRCastPictures::Layout::BGRX);
    const unsigned char second[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    pictures.put(second, 9, QSize(2, 2), TRCastPictures::Layout::RGB);
    QByteArray seen;
    std::uint64_t number = 0;
    ASSERT_TRUE(pictures.withNewest([&](const TRCastPictures::Picture& picture) {
        EXPECT_EQ(picture.size, QSize(2, 2));
        EXPECT_EQ(picture.layout, TRCastPictures::Layout::RGB);
        EXPECT_EQ(picture.stride, 6);
        seen = QByteArray(reinterpret_cast<const char*>(picture.data), picture.stride * 2);
        number = picture.number;
    }));
    EXPECT_EQ(seen, QByteArray("\x14\x15\x16\x17\x18\x19\x1d\x1e\x1f\x20\x21\x22"));
    EXPECT_EQ(number, 2u);
    // A frame whose rows are shorter than its width is no picture.
    pictures.put(first, 4, QSize(2, 2), TRCastPictures::Layout::BGRX);
    EXPECT_EQ(pictures.count(), 2u);
    pictures.end(QStringLiteral("the desktop ended the cast"));
    pictures.put(first, 10, QSize(2, 2), TRCastPictures::Layout::BGRX);
    EXPECT_EQ(pictures.count(), 2u);
    EXPECT_TRUE(pictures.ended());
    EXPECT_EQ(pictures.endReason(), QStringLiteral("the desktop ended the cast"));
    // The first picture came long ago: no wait.
    EXPECT_EQ(pictures.waitForFirst(0ms, [] { return false; }), QSize(2, 2));
}

TEST(RecorderCastPicturesTest, AWaitForTheFirstPictureEndsWithTheCastOrTheTime)
{
    TRCastPictures ended;
    std::thread ender([&] {
        std::this_thread::sleep_for(20ms);
        ended.end(QStringLiteral("gone"));
    });
    EXPECT_FALSE(ended.waitForFirst(10s, [] { return false; }).has_value());
    ender.join();
    TRCastPictures silent;
    EXPECT_FALSE(silent.waitForFirst(30ms, [] { return false; }).has_value());
}

TEST_F(RecorderCastTest, TheRecordingStartsFromTheCastsPicturesOnceTheDesktopCasts)
{
    record(QRect(2100, 200, 640, 480), false, QRect(1920, 0, 2560, 1440));
    ASSERT_EQ(m_casts.made, 1);
    EXPECT_FALSE(m_casts.cursor);
    EXPECT_EQ(m_casts.framerate, 24);
    // Nothing is recorded, and no file made, while the desktop's chooser may be open.
    EXPECT_TRUE(m_codec.requests.empty());
    EXPECT_FALSE(m_controller.isDone());
    castStarts(QRect(1920, 0, 2560, 1440));
    ASSERT_EQ(m_codec.requests.size(), 1u);
    const TRRecordingRequest& request = m_codec.requests[0];
    EXPECT_EQ(request.cast, m_pictures);
    EXPECT_EQ(request.castMonitor, QSize(2560, 1440));
    // The frame's area grown by a pixel on each side, from the cast monitor's corner.
    EXPECT_EQ(request.area, QRect(179, 199, 642, 482));
    EXPECT_TRUE(m_alerts.shown.isEmpty());
}

TEST_F(RecorderCastTest, ACastThatDoesNotStartIsToldAndRecordsNothing)
{
    const struct Case {
        const char* name;
        bool cancelled;
    } cases[] = {{"cancelled in the chooser", true}, {"refused", false}};
    for (const Case& c : cases) {
        m_alerts.shown.clear();
        const int destroyed = m_casts.destroyed;
        int failed = 0;
        const auto counting = QObject::connect(&m_controller, &VRIScreenRecorderController::recordingFailed,
                                               [&failed] { ++failed; });
        record(QRect(100, 100, 640, 480));
        ASSERT_TRUE(m_casts.done) << c.name;
        std::exchange(m_casts.done, nullptr)(TRMonitorCast::Started{nullptr, {}, QStringLiteral("told why"), c.cancelled});
        QObject::disconnect(counting);
        EXPECT_EQ(failed, 1) << c.name;
        EXPECT_EQ(m_alerts.shown, QStringList{QStringLiteral("Video recording failed: told why")}) << c.name;
        EXPECT_TRUE(m_codec.requests.empty()) << c.name;
        EXPECT_FALSE(QFile::exists(movie())) << c.name;
        EXPECT_EQ(m_casts.destroyed, destroyed + 1) << c.name;
        EXPECT_TRUE(m_controller.isDone()) << c.name;
        EXPECT_TRUE(m_handedOver.isEmpty()) << c.name;
    }
}

TEST_F(RecorderCastTest, ACastOfAnotherMonitorIsToldRecordsNothingAndTheChooserAsksAgainNextTime)
{
    int failed = 0;
    QObject::connect(&m_controller, &VRIScreenRecorderController::recordingFailed, [&failed] { ++failed; });
    record(QRect(100, 100, 640, 480));
    castStarts(QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(m_casts.forgotten, 1);
    EXPECT_EQ(m_alerts.shown, QStringList{"Video recording failed: " + VRIScreenRecorderController::otherMonitorText()});
    EXPECT_TRUE(m_codec.requests.empty());
    EXPECT_EQ(m_casts.destroyed, 1);
}

TEST_F(RecorderCastTest, TheEndOfTheCastWhileRecordingAsksForTheStopAndTheMovieIsHandedOver)
{
    int ended = 0;
    QObject::connect(&m_controller, &VRIScreenRecorderController::sourceEnded, [&ended] { ++ended; });
    record(QRect(100, 100, 640, 480));
    castStarts(QRect(0, 0, 1920, 1080));
    m_casts.ended(QStringLiteral("the desktop closed the screen cast"));
    EXPECT_EQ(ended, 1);
    // The frame's stop follows: the movie is completed and handed over; the cast goes with it.
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_EQ(m_handedOver, QStringList{movie()});
    EXPECT_EQ(m_casts.destroyed, 1);
    EXPECT_TRUE(m_alerts.shown.isEmpty());
}

TEST_F(RecorderCastTest, AStopWhileTheDesktopStillAsksGivesTheCastUpAndRecordsNothing)
{
    record(QRect(100, 100, 640, 480));
    ASSERT_EQ(m_casts.made, 1);
    m_controller.recordingFinish();
    EXPECT_EQ(m_casts.destroyed, 1);
    EXPECT_TRUE(m_controller.isDone());
    EXPECT_TRUE(m_codec.requests.empty());
    EXPECT_TRUE(m_alerts.shown.isEmpty());
}

} // namespace recorder_cast_test
