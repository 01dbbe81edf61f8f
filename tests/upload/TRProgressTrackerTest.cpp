#include "upload/TRProgressTracker.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/TRSystemScheduler.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRProgressDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
struct FakeDisplay : TRProgressDisplay {
    QString title;
    bool lineVisible = false, lineEnabled = true, cancelVisible = false, animating = false;
    int stops = 0;
    TRProgressItem::PauseState pauseState = TRProgressItem::PauseState::None;
    void showProgressLine(const QString& t, bool enabled) override
    {
        title = t;
        lineVisible = true;
        lineEnabled = enabled;
    }
    void hideProgressLine() override { lineVisible = false; }
    void setCancelVisible(bool visible) override { cancelVisible = visible; }
    void setPauseState(TRProgressItem::PauseState state) override { pauseState = state; }
    void startLoadingAnimation() override { animating = true; }
    void stopLoadingAnimation() override
    {
        animating = false;
        ++stops;
    }
};

struct FakeSource : TRProgressItem {
    TRProgress progress;
    bool cancellable = true, uncancellable = false;
    int cancels = 0;
    TRProgress currentProgress() const override { return progress; }
    bool cancelProgress() override
    {
        if (cancellable)
            ++cancels;
        return cancellable;
    }
    bool holdsUncancellableWork() const override { return uncancellable; }
    PauseState state = PauseState::None;
    PauseState pauseState() const override { return state; }
    void pauseProgress() override
    {
        if (state == PauseState::Running)
            state = PauseState::Paused;
    }
    void resumeProgress() override
    {
        if (state == PauseState::Paused)
            state = PauseState::Running;
    }
};

TRProgress job(std::int64_t count, const char* action, const char* object, double value, int type)
{
    return TRProgress{count, type, value, action, object};
}

class ProgressTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRStrings::forceLanguage(TRStrings::Language::English);
        tracker.setDisplay(&display);
        notifications.addObserver(TRNotificationName::updateStatusBarMenuWithProgress, &owner,
                                  [this](const QString&, const QObject*, const QVariantMap& info) {
                                      posted << info.value("text").toString();
                                  });
    }
    void TearDown() override { notifications.removeObserver(&owner); }
    void refresh() { scheduler.advance(1ms); }

    tavrilen::test::ManualScheduler scheduler;
    TRNotificationCenter notifications;
    TRProgressTracker tracker{scheduler, notifications};
    FakeDisplay display;
    QObject owner;
    QStringList posted;
};
} // namespace

TEST_F(ProgressTrackerTest, OneJobShowsItsWordsAndRoundedPercent)
{
    FakeSource upload;
    upload.progress = job(1, "Uploading", "image", 0.426, TRProgress::Determinate);
    tracker.addItem(&upload);
    refresh();
    EXPECT_EQ(display.title, "Uploading image: 43%");
    EXPECT_TRUE(display.lineVisible);
    EXPECT_FALSE(display.lineEnabled);
    EXPECT_TRUE(display.cancelVisible);
    EXPECT_TRUE(display.animating);
    EXPECT_EQ(posted, QStringList{"Uploading image: 43%"});

    upload.progress = job(1, "Waiting", "", 0, TRProgress::Indeterminate);
    tracker.progressChanged();
    refresh();
    EXPECT_EQ(display.title, "Waiting");
}

TEST_F(ProgressTrackerTest, SeveralJobsAreCountedWithThePluralOfRequest)
{
    struct Case {
        std::int64_t total;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {3, "Processing 3 requests", "Обработка 3 запросов"},
        {21, "Processing 21 requests", "Обработка 21 запроса"},
        {11, "Processing 11 requests", "Обработка 11 запросов"},
    };
    for (const auto& c : cases) {
        TRStrings::forceLanguage(TRStrings::Language::English);
        EXPECT_EQ(TRProgressTracker::textForJobs(c.total), c.english);
        TRStrings::forceLanguage(TRStrings::Language::Russian);
        EXPECT_EQ(TRProgressTracker::textForJobs(c.total), QString::fromUtf8(c.russian));
    }
    TRStrings::forceLanguage(TRStrings::Language::English);

    FakeSource queue, recorder;
    queue.progress = job(2, "Processing", "request", 0, TRProgress::Indeterminate);
    recorder.progress = job(1, "Converting", "video", 0.5, TRProgress::Determinate);
    tracker.addItem(&queue);
    tracker.addItem(&recorder);
    refresh();
    EXPECT_EQ(display.title, "Processing 3 requests");
    EXPECT_TRUE(display.cancelVisible);
}

TEST_F(ProgressTrackerTest, UncancellableWorkHidesCancelButKeepsTheLine)
{
    FakeSource queue;
    queue.progress = job(1, "Uploading", "file", 0.1, TRProgress::Determinate);
    queue.uncancellable = true;
    tracker.addItem(&queue);
    refresh();
    EXPECT_TRUE(display.lineVisible);
    EXPECT_FALSE(display.cancelVisible);
}

TEST_F(ProgressTrackerTest, IdleHidesEverythingAndStopsTheAnimation)
{
    FakeSource upload;
    upload.progress = job(1, "Uploading", "image", 0.5, TRProgress::Determinate);
    tracker.addItem(&upload);
    tracker.addItem(&upload); // added twice: removal takes both
    refresh();
    ASSERT_TRUE(display.animating);
    posted.clear();
    tracker.removeItem(&upload);
    refresh();
    EXPECT_FALSE(display.lineVisible);
    EXPECT_FALSE(display.cancelVisible);
    EXPECT_FALSE(display.animating);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ProgressTrackerTest, CancelAsksEverySourceAndStopsTwice)
{
    FakeSource a, b;
    b.cancellable = false;
    a.progress = b.progress = job(1, "Uploading", "image", 0.5, TRProgress::Determinate);
    tracker.addItem(&a);
    tracker.addItem(&b);
    refresh();
    const int stopsBefore = display.stops;
    tracker.cancelProgress();
    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(display.stops, stopsBefore + 1);
    scheduler.advance(500ms);
    EXPECT_EQ(display.stops, stopsBefore + 2);
}

TEST_F(ProgressTrackerTest, SetProgressCutsThePercent)
{
    tracker.setProgress(0.999);
    refresh();
    EXPECT_EQ(posted, QStringList{"Processing : 99%"});
    TRStrings::forceLanguage(TRStrings::Language::Russian);
    tracker.setProgress(0.5);
    refresh();
    EXPECT_EQ(posted.last(), QString::fromUtf8("Обработка : 50%"));
    TRStrings::forceLanguage(TRStrings::Language::English);
}

TEST(ProgressTrackerThreads, ReportsFromWorkersRefreshOnTheMainThreadOnce)
{
    TRSystemScheduler clock;
    TRNotificationCenter notifications;
    TRProgressTracker tracker(clock, notifications);
    struct CountingDisplay : FakeDisplay {
        QThread* shownOn = nullptr;
        int shows = 0;
        void showProgressLine(const QString& t, bool enabled) override
        {
            FakeDisplay::showProgressLine(t, enabled);
            shownOn = QThread::currentThread();
            ++shows;
        }
    } display;
    tracker.setDisplay(&display);
    FakeSource source;
    source.progress = job(1, "Uploading", "image", 0.5, TRProgress::Determinate);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        tracker.addItem(&source);
        for (int i = 0; i < 100; ++i)
            tracker.progressChanged();
    }));
    worker->start();
    worker->wait();
    tavrilen::test::waitUntil([&] { return display.shows > 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(display.shows, 1);
    EXPECT_EQ(display.shownOn, QCoreApplication::instance()->thread());
}

TEST_F(ProgressTrackerTest, ThePauseItemFollowsTheSourcesAndPausesOnlyThoseThatCanWait)
{
    using State = TRProgressItem::PauseState;
    FakeSource resumable, plain;
    resumable.progress = plain.progress = job(1, "Uploading", "file", 0.5, TRProgress::Determinate);
    resumable.state = State::Running;
    tracker.addItem(&plain);
    refresh();
    EXPECT_EQ(display.pauseState, State::None);

    tracker.addItem(&resumable);
    refresh();
    EXPECT_EQ(display.pauseState, State::Running);

    tracker.pauseProgress();
    refresh();
    EXPECT_EQ(resumable.state, State::Paused);
    EXPECT_EQ(plain.state, State::None);
    EXPECT_EQ(display.pauseState, State::Paused);
    EXPECT_TRUE(display.lineVisible);

    tracker.resumeProgress();
    refresh();
    EXPECT_EQ(resumable.state, State::Running);
    EXPECT_EQ(display.pauseState, State::Running);

    // Idle: nothing to pause.
    tracker.removeItem(&plain);
    tracker.removeItem(&resumable);
    refresh();
    EXPECT_EQ(display.pauseState, State::None);
}

// Every object the program's progress reports name (the recorder's "movie", the folder
// listing's "folder list", …) reads as a word in each language: never as a table key.
TEST_F(ProgressTrackerTest, EveryObjectTheProgramReportsReadsAsAWordInEachLanguage)
{
    // The objects are read from the program's own reports, so that a new one is checked too.
    QStringList objects;
    const QRegularExpression report(
        R"re(instanceWith\w+\(\s*[^;]*?QStringLiteral\("(\w+)"\)\s*,\s*QStringLiteral\("([\w ]+)"\)\s*\))re");
    QDirIterator files(TAVRILEN_SOURCE_DIR "/src", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        for (auto match = report.globalMatch(code); match.hasNext();)
            objects << match.next().captured(2);
    }
    objects.removeDuplicates();
    ASSERT_TRUE(objects.contains("movie")) << objects.join(", ").toStdString();
    for (const auto language : {TRStrings::Language::English, TRStrings::Language::Russian}) {
        TRStrings::forceLanguage(language);
        for (const QString& object : objects) {
            FakeSource source;
            source.progress = job(1, "Processing", object.toUtf8().constData(), 1.0, TRProgress::Determinate);
            tracker.addItem(&source);
            refresh();
            EXPECT_FALSE(display.title.contains('#')) << display.title.toStdString();
            EXPECT_TRUE(display.title.endsWith(": 100%")) << display.title.toStdString();
            tracker.removeItem(&source);
            refresh();
        }
    }
    TRStrings::forceLanguage(TRStrings::Language::English);
    FakeSource movie;
    movie.progress = job(1, "Processing", "movie", 1.0, TRProgress::Determinate);
    tracker.addItem(&movie);
    refresh();
    EXPECT_EQ(display.title, "Processing movie: 100%");
    tracker.removeItem(&movie);
}
