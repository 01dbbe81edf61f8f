// The recording frame's life cycle over a manual clock, a free-space function, a fake frame and
// fake recorders.
#include "recorder/TRRecordingLifecycle.h"

#include "foundation/TRUserDefaults.h"
#include "support/ManualScheduler.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tavrilen::test::ManualScheduler;

namespace {
class FakeRecorder;

struct RecorderLog {
    QStringList calls;
    TRScreenRecorder::Recording recording;
    // Whether a new recorder has nothing more to do; the recorders not yet destroyed.
    bool doneAtCreation = true;
    std::vector<FakeRecorder*> alive;
    int destroyed = 0;
};

class FakeRecorder final : public TRScreenRecorder {
public:
    explicit FakeRecorder(RecorderLog& log)
        : done(log.doneAtCreation)
        , m_log(log)
    {
        m_log.alive.push_back(this);
    }
    ~FakeRecorder() override
    {
        std::erase(m_log.alive, this);
        ++m_log.destroyed;
    }
    bool isDone() const override { return done; }
    bool done;

    void initControllerWithRecordingScreen(const Recording& recording) override
    {
        m_log.recording = recording;
        m_log.calls << QStringLiteral("init");
    }
    void recordingPause() override { m_log.calls << QStringLiteral("pause"); }
    void recordingContinue() override { m_log.calls << QStringLiteral("continue"); }
    void recordingFinish() override { m_log.calls << QStringLiteral("finish"); }
    void recordingCancel() override { m_log.calls << QStringLiteral("cancel"); }

private:
    RecorderLog& m_log;
};

class FakeFrame final : public TRRecordingFrame {
public:
    QRect recordedArea() const override { return QRect(107, 107, 786, 586); }
    QRect recordedScreen() const override { return QRect(0, 0, 1920, 1080); }
    void askFreeSpace(std::function<void(bool)> answer) override
    {
        events << QStringLiteral("free space?");
        freeSpaceAnswer = std::move(answer);
    }
    void askWithoutSound(std::function<void(bool, bool)> answer) override
    {
        events << QStringLiteral("without sound?");
        withoutSoundAnswer = std::move(answer);
    }
    void openRecorderSettings() override { events << QStringLiteral("settings"); }
    void showLook(Look look) override
    {
        events << (look == Look::Idle        ? QStringLiteral("idle")
                   : look == Look::Recording ? QStringLiteral("recording")
                                             : QStringLiteral("paused"));
    }
    void setFinishActive(bool active) override { finishActive << active; }
    void recordingStarted() override { events << QStringLiteral("counter"); }
    void hideFrame() override { events << QStringLiteral("hidden"); }
    void waitForStart() override { events << QStringLiteral("waiting"); }
    void tellUser(const QString& title, const QString&) override { events << QStringLiteral("told: ") + title; }

    QStringList events;
    QList<bool> finishActive;
    std::function<void(bool)> freeSpaceAnswer;
    std::function<void(bool, bool)> withoutSoundAnswer;
};

class RecordingLifecycleTest : public ::testing::Test {
protected:
    RecordingLifecycleTest()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.conf")))
        , m_cycle(TRRecordingLifecycle::Environment{
              m_scheduler,
              m_defaults,
              m_frame,
              [this](const QString&) { return m_freeSpace; },
              [this] { return m_folder.filePath(QStringLiteral("Movies")); },
              [] { return QStringLiteral("Tavrilen screencast"); },
              [] {
                  TRScreenRecorder::Recording recording;
                  recording.framerate = 30;
                  return recording;
              },
              [this] { return m_hasSound; },
              [this] { return std::make_unique<FakeRecorder>(m_recorder); },
              [this](std::function<void()> action) { m_hotkey = std::move(action); },
              [this] { m_hotkey = nullptr; },
              [this](const QString& path) { m_saved << path; },
              [this](const QString& path) { m_shown << path; },
              [this] { ++m_autosaveQuestions; },
          })
    {
    }

    // Shown and started with sound set, past the questions.
    void startRecording()
    {
        m_cycle.showRecordWindow();
        m_cycle.startRecord();
    }
    // A recording stopped while its recorder goes on finishing the movie, and a new one started
    // meanwhile: the first recorder.
    FakeRecorder* startAgainWhileTheFirstIsFinishing()
    {
        m_recorder.doneAtCreation = false;
        startRecording();
        m_scheduler.advance(6000ms);
        m_cycle.stopRecording();
        FakeRecorder* first = m_recorder.alive.at(0);
        startRecording();
        return first;
    }

    QTemporaryDir m_folder;
    ManualScheduler m_scheduler;
    TRUserDefaults m_defaults;
    FakeFrame m_frame;
    RecorderLog m_recorder;
    std::optional<std::int64_t> m_freeSpace = std::int64_t(50'000'000'000);
    bool m_hasSound = true;
    std::function<void()> m_hotkey;
    QStringList m_saved;
    QStringList m_shown;
    int m_autosaveQuestions = 0;
    TRRecordingLifecycle m_cycle;
};
} // namespace

TEST_F(RecordingLifecycleTest, StartsARecorderOnTheFrameAreaWithANewMoviePath)
{
    startRecording();
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Starting);
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
    EXPECT_EQ(m_recorder.recording.area, QRect(107, 107, 786, 586));
    EXPECT_EQ(m_recorder.recording.framerate, 30);
    EXPECT_EQ(m_recorder.recording.filePath, m_folder.filePath(QStringLiteral("Movies/Tavrilen screencast.mp4")));
    m_scheduler.advance(5000ms);
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Recording);
}

TEST_F(RecordingLifecycleTest, ANameInUseGetsTheNextNumber)
{
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("Movies"))));
    for (const QString& name :
         {QStringLiteral("Tavrilen screencast.mp4"), QStringLiteral("Tavrilen screencast_1.mp4")}) {
        QFile file(m_folder.filePath(QStringLiteral("Movies/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(m_cycle.getFilePathForNewMovie(), m_folder.filePath(QStringLiteral("Movies/Tavrilen screencast_2.mp4")));
}

TEST_F(RecordingLifecycleTest, AStopIsIgnoredInTheStartGuardAndStopsAfterIt)
{
    startRecording();
    struct Case {
        std::chrono::milliseconds after;
        bool stops;
    };
    // 2 s and 4 s: inside the five-second guard; 6 s: stopped.
    for (const Case& step : {Case{2000ms, false}, Case{2000ms, false}, Case{2000ms, true}}) {
        m_scheduler.advance(step.after);
        m_cycle.stopRecording();
        EXPECT_EQ(m_recorder.calls.contains(QStringLiteral("finish")), step.stops);
    }
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Hidden);
    // A finished recording is not cancelled by the hide that follows the stop.
    EXPECT_FALSE(m_recorder.calls.contains(QStringLiteral("cancel")));
    EXPECT_EQ(m_frame.events.last(), QStringLiteral("hidden"));
}

TEST_F(RecordingLifecycleTest, TheFinishButtonIsInactiveExactlyWhileAStopIsIgnored)
{
    startRecording();
    EXPECT_EQ(m_frame.finishActive, QList<bool>{false});
    m_scheduler.advance(4999ms);
    EXPECT_EQ(m_frame.finishActive, QList<bool>{false});
    m_scheduler.advance(1ms);
    EXPECT_EQ(m_frame.finishActive, (QList<bool>{false, true}));
    // A second recording of the same frame starts inactive again.
    m_scheduler.advance(1000ms);
    m_cycle.stopRecording();
    startRecording();
    EXPECT_EQ(m_frame.finishActive, (QList<bool>{false, true, false}));
}

TEST_F(RecordingLifecycleTest, FreeSpaceAtTheLimitAsksAndAboveItDoesNot)
{
    struct Case {
        std::int64_t free;
        bool asks;
    };
    for (const Case& step : {Case{5'999'999'999, true}, Case{6'000'000'000, false}}) {
        m_cycle.hideRecordWindow();
        m_frame.events.clear();
        m_recorder.calls.clear();
        m_freeSpace = step.free;
        startRecording();
        EXPECT_EQ(m_frame.events.contains(QStringLiteral("free space?")), step.asks) << step.free;
        EXPECT_EQ(m_recorder.calls.contains(QStringLiteral("init")), !step.asks) << step.free;
    }
}

TEST_F(RecordingLifecycleTest, FreeSpaceQuestionCancelRecordsNothingAndContinueRecords)
{
    m_freeSpace = 1'000'000;
    startRecording();
    m_frame.freeSpaceAnswer(false);
    EXPECT_TRUE(m_recorder.calls.isEmpty());
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Shown);
    m_cycle.startRecord();
    m_frame.freeSpaceAnswer(true);
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
}

TEST_F(RecordingLifecycleTest, UnknownFreeSpaceStartsWithoutAQuestion)
{
    m_freeSpace.reset();
    startRecording();
    EXPECT_FALSE(m_frame.events.contains(QStringLiteral("free space?")));
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
}

TEST_F(RecordingLifecycleTest, WithoutSoundIsAskedOnceWhateverTheAnswer)
{
    m_hasSound = false;
    startRecording();
    ASSERT_TRUE(m_frame.events.contains(QStringLiteral("without sound?")));
    m_frame.withoutSoundAnswer(false, false);
    EXPECT_TRUE(m_frame.events.contains(QStringLiteral("settings")));
    EXPECT_TRUE(m_recorder.calls.isEmpty());
    EXPECT_EQ(m_defaults.value(TRRecordingLifecycle::runWithoutSoundKey).toInt(), 1);
    m_frame.events.clear();
    m_cycle.startRecord();
    EXPECT_FALSE(m_frame.events.contains(QStringLiteral("without sound?")));
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
}

TEST_F(RecordingLifecycleTest, ContinueWithoutSoundStartsHalfASecondLater)
{
    m_hasSound = false;
    startRecording();
    m_frame.withoutSoundAnswer(true, true);
    EXPECT_EQ(m_defaults.value(TRRecordingLifecycle::runWithoutSoundKey).toInt(), 0);
    EXPECT_TRUE(m_recorder.calls.isEmpty());
    m_scheduler.advance(500ms);
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
}

TEST_F(RecordingLifecycleTest, PauseAndResumeReachTheRecorderAfterATenthOfASecond)
{
    startRecording();
    m_scheduler.advance(6000ms);
    m_cycle.pauseAction();
    EXPECT_EQ(m_frame.events.last(), QStringLiteral("paused"));
    EXPECT_FALSE(m_recorder.calls.contains(QStringLiteral("pause")));
    m_scheduler.advance(100ms);
    EXPECT_EQ(m_recorder.calls.last(), QStringLiteral("pause"));
    m_cycle.unpauseAction();
    m_scheduler.advance(100ms);
    EXPECT_EQ(m_recorder.calls.last(), QStringLiteral("continue"));
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Recording);
}

TEST_F(RecordingLifecycleTest, HidingWhileRecordingCancelsAndReleasesTheHotkey)
{
    startRecording();
    ASSERT_TRUE(m_hotkey);
    m_scheduler.advance(1000ms);
    m_cycle.hideRecordWindow();
    EXPECT_EQ(m_recorder.calls.last(), QStringLiteral("cancel"));
    // The hot key of a hidden frame is gone: it cannot start a recording nobody sees.
    EXPECT_FALSE(m_hotkey);
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Hidden);
}

TEST_F(RecordingLifecycleTest, TheRecordHotkeyStartsOnlyWhileIdle)
{
    m_cycle.showRecordWindow();
    ASSERT_TRUE(m_hotkey);
    m_hotkey();
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
    m_hotkey();
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")});
}

TEST_F(RecordingLifecycleTest, AFullDiskStopsTheRecordingKeepingItAndSaysSo)
{
    startRecording();
    m_scheduler.advance(8000ms);
    EXPECT_FALSE(m_recorder.calls.contains(QStringLiteral("finish")));
    m_freeSpace = 10'000'000;
    m_scheduler.advance(1000ms);
    EXPECT_TRUE(m_recorder.calls.contains(QStringLiteral("finish")));
    EXPECT_FALSE(m_recorder.calls.contains(QStringLiteral("cancel")));
    EXPECT_TRUE(m_frame.events.contains(QStringLiteral("told: Video recording failed")));
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Hidden);
}

TEST_F(RecordingLifecycleTest, TheFinishedMovieIsShownASecondAfterTheHandOver)
{
    startRecording();
    m_cycle.screenCastReadyToShowWithFilePath(QStringLiteral("/movies/a.mp4"));
    EXPECT_EQ(m_saved, QStringList{QStringLiteral("/movies/a.mp4")});
    m_scheduler.advance(999ms);
    EXPECT_TRUE(m_shown.isEmpty());
    m_scheduler.advance(1ms);
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("/movies/a.mp4")});
}

TEST_F(RecordingLifecycleTest, TheCounterStartsWhenTheRecorderHasStarted)
{
    startRecording();
    EXPECT_FALSE(m_frame.events.contains(QStringLiteral("counter")));
    m_cycle.recordingDidStart();
    EXPECT_EQ(m_frame.events.last(), QStringLiteral("counter"));
}

TEST_F(RecordingLifecycleTest, TheAutosaveQuestionComesOneSecondAfterTheFirstShowOnly)
{
    m_cycle.showRecordWindow();
    m_scheduler.advance(999ms);
    EXPECT_EQ(m_autosaveQuestions, 0);
    m_scheduler.advance(1ms);
    EXPECT_EQ(m_autosaveQuestions, 1);
    EXPECT_TRUE(m_defaults.contains(TRRecordingLifecycle::firstShowKey));
    // Shown again, in this run or a later one: the stored first show keeps it from coming back.
    m_cycle.hideRecordWindow();
    m_cycle.showRecordWindow();
    m_scheduler.advance(5000ms);
    EXPECT_EQ(m_autosaveQuestions, 1);
}

TEST_F(RecordingLifecycleTest, TwoShowsWithinTheFirstSecondAskOnce)
{
    m_cycle.showRecordWindow();
    m_cycle.hideRecordWindow();
    m_cycle.showRecordWindow();
    m_scheduler.advance(2000ms);
    EXPECT_EQ(m_autosaveQuestions, 1);
}

TEST_F(RecordingLifecycleTest, ANewRecordingKeepsTheRecorderBeforeItUntilThatOneIsDone)
{
    // Started again while the first movie is still being finished: both recorders live.
    FakeRecorder* first = startAgainWhileTheFirstIsFinishing();
    ASSERT_EQ(m_recorder.alive.size(), 2u);
    EXPECT_EQ(m_recorder.alive[0], first);
    EXPECT_EQ(m_cycle.recorder(), m_recorder.alive[1]);
    EXPECT_EQ(m_cycle.finishingRecorders(), 1);
    EXPECT_EQ(m_recorder.destroyed, 0);
    // The first one hands its movie over: it is shown like any other.
    m_cycle.screenCastReadyToShowWithFilePath(QStringLiteral("/movies/first.mp4"));
    m_scheduler.advance(1000ms);
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("/movies/first.mp4")});
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Starting) << "the second recording runs on";
    // Done, it goes when the next recording starts; the unfinished second one is kept.
    first->done = true;
    m_scheduler.advance(5000ms);
    m_cycle.stopRecording();
    startRecording();
    EXPECT_EQ(m_recorder.destroyed, 1);
    EXPECT_EQ(m_recorder.alive.size(), 2u);
    EXPECT_EQ(m_cycle.finishingRecorders(), 1);
}

TEST_F(RecordingLifecycleTest, AFailedRecordingTakesTheFrameBackToWaitingForAStart)
{
    const struct Case {
        const char* name;
        std::chrono::milliseconds after;
    } cases[] = {{"in the start guard", 300ms}, {"while recording", 7000ms}};
    for (const Case& c : cases) {
        m_cycle.hideRecordWindow();
        m_frame.events.clear();
        m_frame.finishActive.clear();
        startRecording();
        m_scheduler.advance(c.after);
        m_cycle.recordingFailed(m_cycle.recorder());
        EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Shown) << c.name;
        EXPECT_EQ(m_frame.events.mid(m_frame.events.size() - 2), (QStringList{"idle", "waiting"})) << c.name;
        EXPECT_TRUE(m_frame.finishActive.last()) << c.name;
        EXPECT_FALSE(m_cycle.isInStartGuard()) << c.name;
        // The frame stays, and its hot key starts the next recording.
        EXPECT_FALSE(m_frame.events.contains(QStringLiteral("hidden"))) << c.name;
        ASSERT_TRUE(m_hotkey) << c.name;
        m_recorder.calls.clear();
        m_hotkey();
        EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("init")}) << c.name;
        EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Starting) << c.name;
    }
}

TEST_F(RecordingLifecycleTest, AnEarlierRecordersFailureLeavesTheRunningRecordingAlone)
{
    const TRScreenRecorder* first = startAgainWhileTheFirstIsFinishing();
    m_frame.events.clear();
    m_cycle.recordingFailed(first);
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Starting);
    EXPECT_TRUE(m_frame.events.isEmpty());
}

TEST_F(RecordingLifecycleTest, TheEndOfTheScreensSourceStopsTheRecordingKeepingItEvenInTheStartGuard)
{
    const struct Case {
        const char* name;
        std::chrono::milliseconds after;
    } cases[] = {{"within the start guard", 1000ms}, {"after it", 7000ms}};
    for (const Case& c : cases) {
        m_cycle.hideRecordWindow();
        m_recorder.calls.clear();
        startRecording();
        m_scheduler.advance(c.after);
        m_cycle.recordingSourceEnded(m_cycle.recorder());
        // Finished, not cancelled: the movie is completed and handed over as at a stop.
        EXPECT_EQ(m_recorder.calls, (QStringList{"init", "finish"})) << c.name;
        EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Hidden) << c.name;
        EXPECT_EQ(m_frame.events.last(), QStringLiteral("hidden")) << c.name;
        EXPECT_FALSE(m_cycle.isInStartGuard()) << c.name;
    }
}

TEST_F(RecordingLifecycleTest, TheEndOfAnEarlierRecordersSourceLeavesTheRunningRecordingAlone)
{
    const TRScreenRecorder* first = startAgainWhileTheFirstIsFinishing();
    m_recorder.calls.clear();
    m_cycle.recordingSourceEnded(first);
    EXPECT_EQ(m_cycle.state(), TRRecordingLifecycle::State::Starting);
    EXPECT_TRUE(m_recorder.calls.isEmpty());
}
