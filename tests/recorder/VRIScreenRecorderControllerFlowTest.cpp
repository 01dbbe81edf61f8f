// The recorder controller's road from recording to hand-over, over a fake recording module:
// cancel, failures, and the post-processing whose result must be whole before it replaces
// anything.
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "recorder/VRIScreenRecorderController.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "upload/TRProgressDisplay.h"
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
    bool boostSystemSound(const QString&, const QString& output, double gain, const std::atomic<bool>& cancelled,
                          const Progress& progress, TRError* error) override
    {
        gains.push_back(gain);
        outputs << output;
        if (processingWaitsForCancel) {
            processing = true;
            while (!cancelled)
                std::this_thread::sleep_for(5ms);
            *error = TRError{"TRRecordingCodec", 4, "The processing was cancelled", {}};
            return false;
        }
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
    bool processingWaitsForCancel = false;
    std::atomic<bool> processing{false};
};

// The status menu's progress line and the status item's animation, as the tracker sets them.
class ProgressLine final : public TRProgressDisplay {
public:
    void showProgressLine(const QString& title, bool) override { line = title; }
    void hideProgressLine() override { line.clear(); }
    void setCancelVisible(bool) override { }
    void setPauseState(TRProgressItem::PauseState) override { }
    void startLoadingAnimation() override { animated = true; }
    void stopLoadingAnimation() override { animated = false; }
    QString line;
    bool animated = false;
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
                                                                [this](TRError*) { return &m_codec; },
                                                                [this](const QString& text) { m_tooltips << text; },
                                                                [this] { return m_showAnimationProgress; }},
                       [this](const QString& path) { m_handedOver << path; })
    {
        m_tracker.setDisplay(&m_progressLine);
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
    ProgressLine m_progressLine;
    Alerts m_alerts;
    FakeCodec m_codec;
    QStringList m_handedOver;
    QStringList m_tooltips;
    bool m_showAnimationProgress = false;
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

TEST_F(RecorderFlowTest, TheSettingsQualityAndClicksReachTheRecording)
{
    struct Case {
        std::optional<QString> preset;
        TRRecordingQuality quality;
    };
    const Case cases[] = {
        {QStringLiteral("AVCaptureSessionPresetLow"), TRRecordingQuality::Low},
        {QStringLiteral("AVCaptureSessionPresetMedium"), TRRecordingQuality::Medium},
        {QStringLiteral("AVCaptureSessionPresetHigh"), TRRecordingQuality::High},
        {QStringLiteral("AVCaptureSessionPresetPhoto"), TRRecordingQuality::Photo},
        {std::nullopt, TRRecordingQuality::High},
        {QStringLiteral("AVCaptureSessionPreset1280x720"), TRRecordingQuality::High},
    };
    for (const Case& c : cases) {
        m_codec.requests.clear();
        TRScreenRecorder::Recording recording;
        recording.screen = QRect(0, 0, 1920, 1080);
        recording.filePath = movie();
        recording.quality = c.preset;
        recording.captureClicks = c.quality == TRRecordingQuality::Low;
        VRIScreenRecorderController controller(
            VRIScreenRecorderController::Environment{m_scheduler, TRLogManager::instance(), m_alerts, m_tracker,
                                                     m_notifications, m_folder.filePath(QStringLiteral("tmp")),
                                                     [this](TRError*) { return &m_codec; }},
            {});
        controller.initControllerWithRecordingScreen(recording);
        m_scheduler.advance(200ms);
        ASSERT_EQ(m_codec.requests.size(), 1u);
        EXPECT_EQ(m_codec.requests[0].quality, c.quality) << c.preset.value_or("none").toStdString();
        EXPECT_EQ(m_codec.requests[0].drawClicks, c.quality == TRRecordingQuality::Low);
        controller.recordingCancel();
        ASSERT_TRUE(waitUntil([&] { return controller.isDone(); }));
    }
}

TEST_F(RecorderFlowTest, WhileTheMovieIsProcessedItsTooltipShowsAndTheStatusMenuHasItsProgress)
{
    struct Case {
        bool showAnimationProgress;
        bool tracked;
    };
    m_codec.processingWaitsForCancel = true;
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        m_codec.processing = false;
        m_codec.requests.clear();
        QStringList tooltips;
        VRIScreenRecorderController controller(
            VRIScreenRecorderController::Environment{
                m_scheduler, TRLogManager::instance(), m_alerts, m_tracker, m_notifications,
                m_folder.filePath(QStringLiteral("tmp")), [this](TRError*) { return &m_codec; },
                [&](const QString& text) { tooltips << text; }, [&] { return c.showAnimationProgress; }},
            {});
        TRScreenRecorder::Recording recording;
        recording.screen = QRect(0, 0, 1920, 1080);
        recording.filePath = movie();
        recording.audio1 = systemSound;
        controller.initControllerWithRecordingScreen(recording);
        m_scheduler.advance(200ms);
        ASSERT_EQ(m_codec.requests.size(), 1u);
        EXPECT_TRUE(tooltips.isEmpty());
        controller.recordingFinish();
        ASSERT_TRUE(waitUntil([&] { return m_codec.processing.load(); }));
        EXPECT_FALSE(controller.isDone());
        EXPECT_EQ(tooltips, QStringList{QStringLiteral(" Processing a screencast")});
        m_scheduler.advance(0ms);
        EXPECT_EQ(m_progressLine.line.startsWith(QStringLiteral("Processing")), c.tracked)
            << m_progressLine.line.toStdString();
        EXPECT_EQ(m_progressLine.animated, c.tracked);
        controller.cancelProgress();
        ASSERT_TRUE(waitUntil([&] { return controller.isDone(); }));
        m_scheduler.advance(0ms);
        EXPECT_TRUE(m_progressLine.line.isEmpty());
        EXPECT_FALSE(m_progressLine.animated);
    }
}

TEST_F(RecorderFlowTest, ACancelOfTheProcessingIsNoFailureAndTheMovieIsShownAsRecorded)
{
    m_codec.processingWaitsForCancel = true;
    record(microphone, systemSound);
    m_controller.recordingFinish();
    ASSERT_TRUE(waitUntil([&] { return m_codec.processing.load(); }));
    // The user's Cancel in the status menu's progress line.
    m_tracker.cancelProgress();
    ASSERT_TRUE(waitUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_EQ(m_handedOver, QStringList{movie()});
    EXPECT_EQ(read(movie()), QByteArray("recorded movie"));
    EXPECT_TRUE(m_alerts.shown.isEmpty()) << m_alerts.shown.join("; ").toStdString();
    EXPECT_TRUE(m_controller.isDone());
}

TEST_F(RecorderFlowTest, TheControllerIsDoneOnlyOnceItsMovieIsHandedOverOrGone)
{
    TRScreenRecorder::Recording recording;
    recording.screen = QRect(0, 0, 1920, 1080);
    recording.filePath = movie();
    m_controller.initControllerWithRecordingScreen(recording);
    EXPECT_FALSE(m_controller.isDone()) << "the start is still to come";
    m_scheduler.advance(200ms);
    EXPECT_FALSE(m_controller.isDone()) << "recording";
    m_controller.recordingFinish();
    EXPECT_FALSE(m_controller.isDone()) << "the writer has not finished";
    ASSERT_TRUE(waitUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_TRUE(m_controller.isDone());
}
