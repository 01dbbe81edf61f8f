// The timeline in a real window, driven with the real pointer and keyboard (xdotool), over a
// player that keeps a clock of its own.
#include "support/EventWaits.h"
#include "video/VRIMoviePlayer.h"
#include "video/VRIVideoTimeScroller.h"
#include "video/VRIVideoViewerBottomPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using tavrilen::test::waitUntil;

namespace {

// A movie of the given length that plays in real time while playing.
class ClockPlayer final : public VRIMoviePlayer {
public:
    explicit ClockPlayer(double length)
        : m_length(length)
    {
    }
    double currentTime() const override
    {
        const double running = m_playing ? m_clock.elapsed() / 1000.0 : 0;
        return std::min(m_length, m_at + running);
    }
    double duration() const override { return m_length; }
    void seek(double seconds, bool) override
    {
        m_at = seconds;
        m_clock.restart();
        seeks << seconds;
    }
    void play() override
    {
        m_at = currentTime();
        m_clock.restart();
        m_playing = true;
    }
    void pause() override
    {
        m_at = currentTime();
        m_playing = false;
    }
    bool playing() const { return m_playing; }
    QList<double> seeks;

private:
    double m_length;
    double m_at = 0;
    bool m_playing = false;
    QElapsedTimer m_clock;
};

bool xdo(const QStringList& arguments)
{
    return QProcess::execute("xdotool", arguments) == 0;
}

class VRIVideoTimeScrollerGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&releases);
        panel.resize(800, 40);
        panel.move(40, 200);
        panel.movieLoaded(&player);
        panel.show();
        ASSERT_TRUE(waitUntil([this] {
            return panel.isVisible() && panel.windowHandle() && panel.windowHandle()->isExposed()
                   && timeline().width() > 100;
        }));
        tavrilen::test::runEventsFor(200);
        ASSERT_EQ(timeline().width(), 800 - 150);
    }
    VRIVideoTimeScroller& timeline() { return *panel.timeScroller(); }
    QPoint global(QPointF local) { return timeline().mapToGlobal(local.toPoint()); }
    // Presses on the point, moves by dx in steps, releases; true once the release has been
    // handled, however long a busy machine takes to deliver the pointer's events.
    bool drag(QPointF from, int dx)
    {
        const QPoint start = global(from);
        QStringList arguments{"mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "1"};
        for (int step = 1; step <= 4; ++step)
            arguments << "mousemove" << QString::number(start.x() + dx * step / 4) << QString::number(start.y());
        arguments << "mouseup"
                  << "1";
        const int before = releases.count;
        if (!xdo(arguments) || !waitUntil([&] { return releases.count > before; }, 10000))
            return false;
        tavrilen::test::runEventsFor(300);
        return true;
    }
    double length() { return timeline().trackLength(); }

    // The button releases the application has been given.
    struct ReleaseCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                ++count;
            return false;
        }
        int count = 0;
    };

    ClockPlayer player{10.0};
    VRIVideoViewerBottomPanel panel;
    ReleaseCounter releases;
};

TEST_F(VRIVideoTimeScrollerGuiTest, TheHandlesKeepOneSecondApartAndMoveThePlayPositionWithThem)
{
    // The start handle dragged far past the end handle stops one second before it.
    ASSERT_TRUE(drag(timeline().startHandleRect().center(), 700));
    EXPECT_DOUBLE_EQ(timeline().secondTrimmer(), 1.0);
    EXPECT_NEAR(timeline().firstTrimmer(), 0.9, 1e-9);
    EXPECT_NEAR(player.currentTime(), 9.0, 0.002) << "a handle drag moves the play position to it";
    EXPECT_EQ(panel.buttonState(), 0);

    // The end handle dragged onto the start handle stays one second after it.
    ASSERT_TRUE(drag(timeline().startHandleRect().center(), -300));
    const double first = timeline().firstTrimmer();
    EXPECT_LT(first, 0.6);
    ASSERT_TRUE(drag(timeline().endHandleRect().center(), -640));
    EXPECT_NEAR(timeline().secondTrimmer() - timeline().firstTrimmer(), 0.1, 1e-9);
    EXPECT_NEAR(timeline().firstTrimmer(), first, 1e-9);
    EXPECT_GE(timeline().firstTrimmer(), 0.0);
    EXPECT_LE(timeline().secondTrimmer(), 1.0);
}

TEST_F(VRIVideoTimeScrollerGuiTest, AClickOutsideTheRangePutsTheMarkerOnItsEdgeAndTheArrowKeysMoveIt)
{
    ASSERT_TRUE(drag(timeline().startHandleRect().center(), 120));
    ASSERT_TRUE(drag(timeline().endHandleRect().center(), -200));
    const double first = timeline().firstTrimmer();
    const double second = timeline().secondTrimmer();
    ASSERT_GT(first, 0.15);
    ASSERT_LT(second, 0.7);

    // A click on the track before the start handle: the marker sits on the start handle.
    const QPointF early(timeline().trackRect().left() + 20, timeline().trackRect().center().y());
    const QPoint at = global(early);
    ASSERT_TRUE(xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return timeline().lastSelectedObject() == 0; }));
    tavrilen::test::runEventsFor(200);
    EXPECT_NEAR(player.currentTime(), std::trunc(first * 10 * 1000) / 1000, 0.0011);

    // Right moves the selected marker one point right, left one point back.
    const double step = 10.0 / length();
    const double before = player.currentTime();
    ASSERT_TRUE(xdo({"key", "Right"}));
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() > before + step / 2; }));
    EXPECT_NEAR(player.currentTime(), before + step, 0.002);
    ASSERT_TRUE(xdo({"key", "Left", "Left"}));
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() < before + step / 2; }));
    // Never before the start handle.
    EXPECT_NEAR(player.currentTime(), std::trunc(first * 10 * 1000) / 1000, 0.0011);
    EXPECT_EQ(timeline().firstTrimmer(), first);
    EXPECT_EQ(timeline().secondTrimmer(), second);

    // With the end handle moved (the play position follows it), the arrows step the handle.
    ASSERT_TRUE(drag(timeline().endHandleRect().center(), -8));
    EXPECT_EQ(timeline().lastSelectedObject(), 2);
    const double moved = timeline().secondTrimmer();
    EXPECT_LT(moved, second);
    ASSERT_TRUE(xdo({"key", "Right"}));
    ASSERT_TRUE(waitUntil([&] { return timeline().secondTrimmer() > moved; }));
    EXPECT_NEAR((timeline().secondTrimmer() - moved) * length(), 1.0, 0.6);
}

TEST_F(VRIVideoTimeScrollerGuiTest, PlaybackStopsAtTheEndHandleAndReturnsToTheStartHandle)
{
    // A range of about a second and a half.
    ASSERT_TRUE(drag(timeline().startHandleRect().center(), 113));
    ASSERT_TRUE(drag(timeline().endHandleRect().center(), -int(length() * 0.65)));
    const double first = timeline().firstTrimmer();
    const double second = timeline().secondTrimmer();
    ASSERT_LT((second - first) * 10, 2.0);
    panel.toStart();
    EXPECT_NEAR(player.currentTime(), first * 10, 0.001);

    panel.PlayPauseButtonPressed();
    EXPECT_EQ(panel.buttonState(), 1);
    EXPECT_TRUE(timeline().isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !timeline().isPlaying(); }, 10000));
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(panel.buttonState(), 0);
    EXPECT_NEAR(player.currentTime(), std::trunc(10 * 10000 * first) / 10000, 0.001);
    ASSERT_GE(player.seeks.size(), 1);
    EXPECT_NEAR(player.seeks.last(), first * 10, 0.001);
}

TEST(VRIVideoViewerBottomPanelTime, TimesShowMinutesAndSecondsAndHoursFromTheFirstHour)
{
    const std::pair<double, const char*> cases[]
        = {{59.9, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {90061, "25:01:01"}, {75.5, "01:15"}, {0, "00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(VRIVideoViewerBottomPanel::formatTime(seconds), text) << seconds;
}

} // namespace
