// The recorder controller's road from recording to hand-over, over a fake recording module:
// cancel, failures, and the post-processing whose result must be whole before it replaces
// anything.
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "recorder/VRIScreenRecorderController.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "upload/TRProgressTracker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tavrilen::test::waitUntil;

namespace {
// A recording that writes its file at once and ends, from a worker, when told to finish.
class FakeJob final : public TRRecordingJob {
public:
    FakeJob(const TRRecordingRequest& request, Events events, bool fails)
        : m_request(request)
        , m_events(std::move(events))
        , m_fails(fails)
    {
        QFile file(request.output);
        if (file.open(QIODevice::WriteOnly))
            file.write("recorded movie");
        m_events.started();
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
        m_worker = std::thread([this] {
            std::this_thread::sleep_for(50ms);
            // The file is still there when the writer ends: a cancel must not have removed it yet.
            fileExistedAtEnd = QFile::exists(m_request.output);
            m_events.finished(!m_fails,
                              m_fails ? TRError{"TRScreenRecording", 1, "No space left on device", {}} : TRError{});
        });
    }

    bool fileExistedAtEnd = false;

private:
    TRRecordingRequest m_request;
    Events m_events;
    bool m_fails;
    std::thread m_worker;
};

class FakeCodec final : public TRRecordingCodec {
public:
    std::unique_ptr<TRRecordingJob> record(const TRRecordingRequest& request, TRRecordingJob::Events events) override
    {
        requests.push_back(request);
        auto job = std::make_unique<FakeJob>(request, std::move(events), recordingFails);
        lastJob = job.get();
        return job;
    }
    bool boostSystemSound(const QString&, const QString& output, double gain, const std::atomic<bool>&,
                          const Progress& progress, TRError*) override
    {
        gains.push_back(gain);
        outputs << output;
        QFile file(output);
        if (file.open(QIODevice::WriteOnly))
            file.write(processedWhole ? "processed movie" : "");
        progress(1.0);
        return true;
    }
    std::optional<TRMovieFacts> probe(const QString& path) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray content = file.readAll();
        if (content == "recorded movie")
            return TRMovieFacts{6.0, 1, 2};
        if (content == "processed movie")
            return TRMovieFacts{6.0, 1, 1};
        return TRMovieFacts{0.0, 0, 0}; // an empty movie
    }
    std::vector<TRCaptureDevice> inputDevices(const QString&) override { return {}; }

    std::vector<TRRecordingRequest> requests;
    std::vector<double> gains;
    QStringList outputs;
    FakeJob* lastJob = nullptr;
    bool recordingFails = false;
    bool processedWhole = true;
};

class Alerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString& path) override
    {
        shown << title + ": " + text;
        paths << path;
    }
    QStringList shown;
    QStringList paths;
};

class RecorderFlowTest : public ::testing::Test {
protected:
    RecorderFlowTest()
        : m_controller(VRIScreenRecorderController::Environment{m_scheduler, TRLogManager::instance(), m_alerts,
                                                                m_tracker, m_notifications,
                                                                m_folder.filePath(QStringLiteral("tmp")),
                                                                [this](TRError*) { return &m_codec; }},
                       [this](const QString& path) { m_handedOver << path; })
    {
        QDir().mkpath(m_folder.filePath(QStringLiteral("tmp")));
        QFile other(m_folder.filePath(QStringLiteral("tmp/other job.mp4")));
        EXPECT_TRUE(other.open(QIODevice::WriteOnly));
    }

    QString movie() const { return m_folder.filePath(QStringLiteral("movie.mp4")); }

    void record(std::optional<QString> audio1, std::optional<QString> audio2)
    {
        TRScreenRecorder::Recording recording;
        recording.screen = QRect(0, 0, 1920, 1080);
        recording.area = QRect(100, 200, 640, 481);
        recording.filePath = movie();
        recording.audio1 = std::move(audio1);
        recording.audio2 = std::move(audio2);
        recording.framerate = 30;
        m_controller.initControllerWithRecordingScreen(recording);
        m_scheduler.advance(200ms);
        ASSERT_EQ(m_codec.requests.size(), 1u);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    tavrilen::test::ManualScheduler m_scheduler;
    TRNotificationCenter m_notifications;
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    Alerts m_alerts;
    FakeCodec m_codec;
    QStringList m_handedOver;
    VRIScreenRecorderController m_controller;
};

const QString systemSound = QStringLiteral("speakers.monitor");
const QString microphone = QStringLiteral("microphone");
} // namespace

TEST_F(RecorderFlowTest, StartsAfterAFifthOfASecondWithTheSystemSoundFirstAndAnEvenCrop)
{
    TRScreenRecorder::Recording recording;
    recording.screen = QRect(0, 0, 1920, 1080);
    recording.area = QRect(100, 200, 640, 481);
    recording.filePath = movie();
    recording.audio1 = microphone;
    recording.audio2 = systemSound;
    m_controller.initControllerWithRecordingScreen(recording);
    m_scheduler.advance(199ms);
    EXPECT_TRUE(m_codec.requests.empty());
    m_scheduler.advance(1ms);
    ASSERT_EQ(m_codec.requests.size(), 1u);
    EXPECT_EQ(m_codec.requests[0].audioSources, (QStringList{systemSound, microphone}));
    EXPECT_EQ(m_codec.requests[0].area, QRect(99, 199, 642, 482));
}

TEST_F(RecorderFlowTest, WithSystemSoundTheMovieIsBoostedAHundredTimesThenHandedOver)
{
    record(microphone, systemSound);
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_EQ(m_handedOver, QStringList{movie()});
    EXPECT_EQ(read(movie()), QByteArray("processed movie"));
    EXPECT_EQ(m_codec.gains, std::vector<double>{100.0});
    // The job's own folder is gone; the other files of the temporary folder are not touched.
    EXPECT_FALSE(QFile::exists(m_codec.outputs.value(0)));
    EXPECT_TRUE(QFile::exists(m_folder.filePath(QStringLiteral("tmp/other job.mp4"))));
    EXPECT_TRUE(m_alerts.shown.isEmpty());
}

TEST_F(RecorderFlowTest, WithoutSystemSoundTheMovieIsHandedOverAsRecorded)
{
    record(std::nullopt, microphone);
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_EQ(read(movie()), QByteArray("recorded movie"));
    EXPECT_TRUE(m_codec.gains.empty());
}

TEST_F(RecorderFlowTest, AnEmptyProcessingResultNeverReplacesTheRecording)
{
    m_codec.processedWhole = false;
    record(systemSound, std::nullopt);
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return !m_alerts.shown.isEmpty(); }));
    EXPECT_EQ(read(movie()), QByteArray("recorded movie"));
    EXPECT_TRUE(m_alerts.shown[0].contains(QStringLiteral("check movies folder"))) << m_alerts.shown[0].toStdString();
    EXPECT_EQ(m_alerts.paths[0], movie());
    tavrilen::test::runEventsFor(100);
    EXPECT_TRUE(m_handedOver.isEmpty());
}

TEST_F(RecorderFlowTest, ACancelledMovieGoesOnceTheWriterHasFinished)
{
    record(systemSound, microphone);
    ASSERT_TRUE(QFile::exists(movie()));
    m_controller.recordingCancel();
    FakeJob* job = m_codec.lastJob;
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(movie()); }));
    EXPECT_TRUE(job->fileExistedAtEnd);
    tavrilen::test::runEventsFor(100);
    EXPECT_TRUE(m_handedOver.isEmpty());
    EXPECT_TRUE(m_codec.gains.empty());
}

TEST_F(RecorderFlowTest, AFailedRecordingIsReportedKeepingWhatWasWrittenAndNotHandedOver)
{
    m_codec.recordingFails = true;
    record(systemSound, microphone);
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return !m_alerts.shown.isEmpty(); }));
    EXPECT_TRUE(m_alerts.shown[0].contains(QStringLiteral("enough space"))) << m_alerts.shown[0].toStdString();
    EXPECT_TRUE(QFile::exists(movie()));
    tavrilen::test::runEventsFor(100);
    EXPECT_TRUE(m_handedOver.isEmpty());
}
