#include "CaptureFixture.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRDelayedScreenDelegate.h"
#include "capture/TRScreenTimerView.h"
#include "capture/TRScreenTimerViewWindow.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRImage.h"
#include "support/GuiTestWindow.h"
#include "support/QtPrinters.h"

#include <QMouseEvent>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class RecordingDelayedDelegate : public QObject, public TRDelayedScreenDelegate {
public:
    void delayedScreenImage(const std::shared_ptr<TRImage>& image) override { images.push_back(image); }
    std::vector<std::shared_ptr<TRImage>> images;
};

class ScreenTimerGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.screens.setScreens({FakeScreenSource::screen(1, QStringLiteral("M"), QRect(0, 0, 800, 600))});
        f.screens.setDesktop(placePicture(QSize(800, 600)));
    }
    TRScreenTimerView* view() { return f.maker().counterWindow()->view(); }
    bool shown() { return f.maker().counterWindow() && f.maker().counterWindow()->isVisible(); }
    static void xdotool(const QStringList& arguments)
    {
        QProcess::execute(QStringLiteral("xdotool"), arguments);
        tavrilen::test::syncToolkitDisplay();
    }

    CaptureFixture f;
    RecordingDelayedDelegate delegate;
};

TEST_F(ScreenTimerGuiTest, CountsDownNineToOneAndCapturesHalfASecondBeforeTheEnd)
{
    f.maker().makeMultipleScreenAfter(10, &delegate);
    ASSERT_TRUE(shown());
    EXPECT_EQ(f.maker().counterWindow()->geometry(), QRect(10, 10, 55, 54));
    for (std::uint64_t second = 9; second >= 1; --second) {
        EXPECT_EQ(view()->timingFull(), second);
        EXPECT_TRUE(shown());
        f.scheduler.advance(1000ms);
    }
    // Gone after nine seconds; the picture follows at 9.5.
    EXPECT_FALSE(shown());
    f.scheduler.advance(499ms);
    EXPECT_TRUE(delegate.images.empty());
    f.scheduler.advance(1ms);
    ASSERT_EQ(delegate.images.size(), 1u);
    EXPECT_EQ(delegate.images.front()->size(), QSizeF(800, 600));
    EXPECT_EQ(f.posted.count(QStringLiteral("close status bar menus")), 1);
    EXPECT_TRUE(view()->isTicking());
    f.scheduler.advance(500ms);
    EXPECT_FALSE(view()->isTicking());
    EXPECT_EQ(delegate.images.size(), 1u);
}

TEST_F(ScreenTimerGuiTest, ASecondRequestRestartsTheCountdownAndReplacesTheCapture)
{
    f.maker().makeMultipleScreenAfter(10, &delegate);
    f.scheduler.advance(5000ms);
    EXPECT_EQ(view()->timingFull(), 4u);
    f.maker().makeMultipleScreenAfter(10, &delegate);
    EXPECT_EQ(view()->timingFull(), 9u);
    f.scheduler.advance(4600ms);
    EXPECT_TRUE(delegate.images.empty());
    f.scheduler.advance(4900ms);
    EXPECT_EQ(delegate.images.size(), 1u);
    f.scheduler.advance(10s);
    EXPECT_EQ(delegate.images.size(), 1u);
}

TEST_F(ScreenTimerGuiTest, TheCloseIconShowsWhileHoveredAndCancels)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("600")});
    f.maker().makeMultipleScreenAfter(10, &delegate);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return f.maker().counterWindow()->windowHandle()->isExposed(); }));
    const QImage number = view()->grab().toImage();

    const QPoint centre = f.maker().counterWindow()->geometry().center();
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return view()->isMouseInside(); }));
    const QImage icon = view()->grab().toImage();
    EXPECT_NE(icon, number);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("600")});
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !view()->isMouseInside(); }));
    EXPECT_EQ(view()->grab().toImage(), number);

    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return view()->isMouseInside(); }));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !shown(); }));
    EXPECT_FALSE(f.maker().hasPendingDelayedCapture());
    f.scheduler.advance(20s);
    EXPECT_TRUE(delegate.images.empty());

    // The next delayed capture shows the countdown again.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("600")});
    f.maker().makeMultipleScreenAfter(10, &delegate);
    EXPECT_TRUE(shown());
    EXPECT_EQ(view()->timingFull(), 9u);
    f.scheduler.advance(9500ms);
    EXPECT_EQ(delegate.images.size(), 1u);
}

TEST_F(ScreenTimerGuiTest, AClickWithoutThePointerInsideDoesNothing)
{
    f.maker().makeMultipleScreenAfter(10, &delegate);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(27, 25), QPointF(37, 35), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &press);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(f.maker().hasPendingDelayedCapture());
}

TEST_F(ScreenTimerGuiTest, ADelegateWithoutTheInterfaceGetsNothingAndMenusCloseAnyway)
{
    QObject plain;
    f.maker().makeMultipleScreenAfter(10, &plain);
    f.scheduler.advance(9500ms);
    EXPECT_EQ(f.posted.count(QStringLiteral("close status bar menus")), 1);
}

TEST_F(ScreenTimerGuiTest, DelayedMainScreenPlaysTheShutterWhenSoundEffectsAreOn)
{
    f.settings->general()->setSoundEffects(true);
    f.maker().makeFullScreenAfter(3, &delegate);
    f.scheduler.advance(2500ms);
    ASSERT_EQ(delegate.images.size(), 1u);
    EXPECT_EQ(f.sounds, QStringList{QStringLiteral("camera-shutter")});
    EXPECT_EQ(f.log->activityLog().first().toObject().value(QStringLiteral("Name")).toString(),
              QStringLiteral("Play sound : makeFullScreenWithDelegate. ScreenMaker"));
}

TEST_F(ScreenTimerGuiTest, AFailedDelayedCaptureIsShownNotDelivered)
{
    f.screens.failWith(QStringLiteral("no pixels"));
    f.maker().makeMultipleScreenAfter(10, &delegate);
    f.scheduler.advance(9500ms);
    EXPECT_TRUE(delegate.images.empty());
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("no pixels")});
}

// The one test that waits for real time to pass.
TEST(ScreenTimerRealClock, DelayedCaptureArrivesAfterTheDelay)
{
    TRSystemScheduler clock;
    CaptureFixture real(CaptureFixture::Display::X11, &clock);
    RecordingDelayedDelegate delegate;
    real.maker().makeMultipleScreenAfter(1, &delegate);
    EXPECT_TRUE(real.maker().counterWindow()->isVisible());
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !delegate.images.empty(); }, 10000));
    EXPECT_EQ(delegate.images.front()->bitmap().size(), QSize(1920, 1080));
    real.maker().stopCounter();
}
