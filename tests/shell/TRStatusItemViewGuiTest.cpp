#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "shell/TRStatusItemView.h"
#include "support/EventWaits.h"
#include "support/GuiTrayArtwork.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class StatusItemViewTest : public ::testing::Test {
protected:
    tavrilen::test::ManualScheduler scheduler;
    TRNotificationCenter notifications;
    bool dark = false;
    TRStatusItemView view{{scheduler, notifications, [this] { return dark; }}};
};
} // namespace

TEST_F(StatusItemViewTest, FramesAlternateWhileLoadingAndThePlainIconReturnsHalfASecondAfterTheStop)
{
    const QImage open = TRStatusItemView::loadingFrame(1, false), shut = TRStatusItemView::loadingFrame(0, false);
    ASSERT_NE(open, shut);
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(false));
    view.startLoadingAnimation();
    view.startLoadingAnimation(); // one timer: the frames keep their pace
    scheduler.advance(1ms);
    EXPECT_TRUE(view.isLoading());
    EXPECT_EQ(view.currentImage(), open);
    scheduler.advance(500ms);
    EXPECT_EQ(view.frameCounter(), 1);
    EXPECT_EQ(view.currentImage(), shut);
    scheduler.advance(500ms);
    EXPECT_EQ(view.frameCounter(), 2);

    view.stopLoadingAnimation();
    scheduler.advance(400ms);
    EXPECT_TRUE(view.isLoading());
    view.startLoadingAnimation(); // less than half a second after the stop: undone by it
    scheduler.advance(200ms);
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(false));
    const int counter = view.frameCounter();
    scheduler.advance(2s);
    EXPECT_EQ(view.frameCounter(), counter); // the timer is gone
}

TEST_F(StatusItemViewTest, KnownProgressShowsThePlainIconUntilTheStopResetsIt)
{
    // Not observed before the first start.
    notifications.post(QStringLiteral("Show progress with number"), nullptr, {{TRStatusItemView::progressKey, 0.4}});
    EXPECT_EQ(view.progressValue(), 0.0);
    view.startLoadingAnimation();
    scheduler.advance(1ms);
    notifications.post(QStringLiteral("Show progress with number"), nullptr, {{TRStatusItemView::progressKey, 0.4}});
    EXPECT_DOUBLE_EQ(view.progressValue(), 0.4);
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(false));
    view.stopLoadingAnimation();
    scheduler.advance(500ms);
    EXPECT_EQ(view.progressValue(), 0.0);
    view.startLoadingAnimation();
    scheduler.advance(1ms);
    EXPECT_NE(view.currentImage(), TRStatusItemView::trayIcon(false)); // frames again
}

TEST_F(StatusItemViewTest, OpenMenuTurnsTheIconWhiteAndAsksTheMenuToRefresh)
{
    QStringList posted;
    for (const char* name : {"new last upload", "check clipboard for status menu"})
        notifications.addObserver(name, nullptr, [&](const QString& n, auto&&...) { posted << n; });
    view.menuWillOpen();
    EXPECT_EQ(posted, (QStringList{"new last upload", "check clipboard for status menu"}));
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(true));
    view.menuDidClose();
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(false));
    dark = true;
    EXPECT_EQ(view.currentImage(), TRStatusItemView::trayIcon(true));
}

TEST(StatusItemViewThreads, AnimationAndProgressAreOnlyTouchedOnTheMainThread)
{
    TRNotificationCenter notifications;
    TRSystemScheduler clock;
    TRStatusItemView view{{clock, notifications, [] { return false; }}};
    QList<QThread*> changedOn;
    QObject::connect(
        &view, &TRStatusItemView::imageChanged, &view, [&] { changedOn << QThread::currentThread(); },
        Qt::DirectConnection);

    // Jobs start and stop the animation and report progress from their own threads.
    QThread* worker = QThread::create([&] {
        view.startLoadingAnimation();
        notifications.post(QStringLiteral("Show progress with number"), nullptr,
                           {{TRStatusItemView::progressKey, 0.25}});
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(view.isLoading()); // nothing changed on the worker
    tavrilen::test::waitUntil([&] { return view.frameCounter() >= 2; }, 10000); // a start and two frames
    EXPECT_TRUE(view.isLoading());
    EXPECT_DOUBLE_EQ(view.progressValue(), 0.25);
    EXPECT_GE(view.frameCounter(), 2);

    worker = QThread::create([&] { view.stopLoadingAnimation(); });
    worker->start();
    worker->wait();
    delete worker;
    tavrilen::test::waitUntil([&] { return !view.isLoading(); }, 10000);
    EXPECT_FALSE(view.isLoading());
    ASSERT_FALSE(changedOn.isEmpty());
    for (QThread* thread : changedOn)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST(StatusItemViewPictures, EveryPictureIsTheShapeOfTheSVGArtwork)
{
    // One 64-pixel picture whatever the screen's scale: the panel (or Qt, for the sizes it hands
    // on) scales it.
    for (const bool white : {false, true}) {
        SCOPED_TRACE(white ? "white" : "black");
        const QImage plain = tavrilen::test::trayPictureFromArtwork(white);
        const QImage shut = tavrilen::test::trayPictureFromArtwork(white, true);
        ASSERT_NE(plain, shut);
        EXPECT_EQ(TRStatusItemView::trayIcon(white), plain);
        EXPECT_EQ(TRStatusItemView::loadingFrame(1, white), plain);
        EXPECT_EQ(TRStatusItemView::loadingFrame(0, white), shut);
    }
}
