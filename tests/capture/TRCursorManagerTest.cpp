/*
 * Checks how hide and show requests are balanced and when they reach the platform's cursor. The
 * manager gets a control that merely counts calls and a scheduler advanced by hand, so a test can
 * compare the manager's own count with what was passed on. The last test needs neither and maps
 * type numbers to Qt shapes.
 */
#include "capture/TRCursorManager.h"

#include "platform/TRCursorControl.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>

class RecordingCursorControl final : public TRCursorControl {
public:
    void hideCursor() override { ++hides; }
    void showCursor() override { ++shows; }
    int hides = 0;
    int shows = 0;
};

class CursorManagerTest : public ::testing::Test {
protected:
    RecordingCursorControl control;
    tavrilen::test::ManualScheduler scheduler;
    // Declared last because it is built from the two members above, and members are constructed in
    // declaration order.
    TRCursorManager manager{control, scheduler};
};

TEST_F(CursorManagerTest, OneShowMoreThanHidesStillShowsFurtherOnesDoNothing)
{
    manager.hideCursor();
    manager.showCursor();
    EXPECT_EQ(manager.hideCount(), 0);
    // The count may fall to -1 and that step still reaches the control; the two calls after it
    // change neither number.
    manager.showCursor();
    EXPECT_EQ(manager.hideCount(), -1);
    manager.showCursor();
    manager.showCursor();
    EXPECT_EQ(manager.hideCount(), -1);
    EXPECT_EQ(control.hides, 1);
    EXPECT_EQ(control.shows, 2);
}

TEST_F(CursorManagerTest, HiddenCursorShowsAgainOnEveryWayOut)
{
    auto leaveEarly = [&](bool early) {
        TRCursorManager::HiddenCursor hidden(manager);
        EXPECT_EQ(control.hides - control.shows, 1);
        if (early)
            return;
        // The throw unwinds through the guard, so its destructor has to show the cursor, as on the
        // early return.
        throw std::runtime_error("capture failed");
    };
    leaveEarly(true);
    EXPECT_EQ(control.hides, control.shows);
    EXPECT_THROW(leaveEarly(false), std::runtime_error);
    EXPECT_EQ(control.hides, 2);
    EXPECT_EQ(control.shows, 2);
    EXPECT_EQ(manager.hideCount(), 0);
}

TEST_F(CursorManagerTest, ShowLaterWaitsATenthOfASecond)
{
    manager.hideCursor();
    manager.showCursorLater();
    scheduler.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(control.shows, 0);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(control.shows, 1);
}

TEST(CursorManager, CursorsByNumber)
{
    const std::pair<int, Qt::CursorShape> cases[] = {
        {0, Qt::ArrowCursor},     {1, Qt::SizeAllCursor},   {2, Qt::SizeHorCursor}, {3, Qt::SizeVerCursor},
        {4, Qt::SizeFDiagCursor}, {5, Qt::SizeBDiagCursor}, {6, Qt::CrossCursor},   {-1, Qt::CrossCursor},
    };
    for (const auto& [type, shape] : cases)
        EXPECT_EQ(TRCursorManager::cursorForType(type).shape(), shape) << type;
    EXPECT_EQ(TRCursorManager::_cursorFromApplicationServices(QStringLiteral("no such cursor")).shape(),
              Qt::CrossCursor);
}
