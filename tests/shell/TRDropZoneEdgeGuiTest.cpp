// The strip at the screen's edge that opens the drop zone while a drag rests on it.
#include "platform/TRX11DragWatch.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRDropZoneEdge.h"
#include "support/EventWaits.h"
#include "support/GuiDisplayDrag.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DropZoneEdgeRect, LiesAlongTheEdgeOfTheScreenThatHoldsTheIcon)
{
    const QRect screen(0, 0, 1280, 800);
    EXPECT_EQ(TRDropZoneEdge::edgeRect(QRect(), screen), QRect(0, 0, 1280, 1)); // the tray does not say
    EXPECT_EQ(TRDropZoneEdge::edgeRect(QRect(1200, 2, 22, 22), screen), QRect(0, 0, 1280, 1));
    EXPECT_EQ(TRDropZoneEdge::edgeRect(QRect(1200, 776, 22, 22), screen), QRect(0, 799, 1280, 1));
    EXPECT_EQ(TRDropZoneEdge::edgeRect(QRect(1300, 10, 22, 22), QRect(1280, 0, 1024, 768)), QRect(1280, 0, 1024, 1));
}

class DropZoneEdgeTest : public ::testing::Test {
protected:
    void enter()
    {
        QDragEnterEvent event(QPoint(5, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone.edge(), &event);
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(zone.edge(), &event);
    }

    tavrilen::test::ManualScheduler clock;
    tavrilen::test::ShellParts parts{clock};
    QTemporaryDir tmp;
    TRX11DragWatch drags;
    TRDropAreaWindow zone{{nullptr, {*parts.settings, *parts.titles, [this] { return tmp.path(); }, {}}, nullptr, &drags}};
    QMimeData data;
};

TEST_F(DropZoneEdgeTest, TheStripIsThereOnlyWhileADragRunsOnTheDisplay)
{
    ASSERT_TRUE(drags.isWatching());
    zone.setStatusItemView(nullptr);
    // No drag: nothing lies over the screen's edge, so clicks there reach what is below.
    EXPECT_FALSE(zone.edge()->isVisible());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tavrilen::test::DisplayDrag drag;
        ASSERT_TRUE(drag.begin());
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return zone.edge()->isVisible(); }, 5000))
            << "the strip did not come with the drag";
        EXPECT_EQ(zone.edge()->geometry(), TRDropZoneEdge::edgeRect(QRect(), QGuiApplication::primaryScreen()->geometry()));
        // The drop ends the drag (the source keeps the selection, as toolkits do).
        drag.end();
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !zone.edge()->isVisible(); }, 5000))
            << "the strip stayed after the drag";
    }
}

TEST_F(DropZoneEdgeTest, ADragRestingOnTheStripOpensTheZoneAndOneThatLeavesSoonerOpensNothing)
{
    data.setText("dragged");
    zone.setStatusItemView(nullptr);
    tavrilen::test::DisplayDrag drag;
    ASSERT_TRUE(drag.begin());
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return zone.edge()->isVisible(); }, 5000));
    EXPECT_EQ(zone.edge()->height(), 1);
    EXPECT_TRUE(zone.edge()->acceptDrops());

    // Passing over: in and out at once.
    enter();
    EXPECT_TRUE(zone.edge()->isOpeningPending());
    leave();
    tavrilen::test::runEventsFor(800);
    EXPECT_FALSE(zone.isVisible());
    EXPECT_FALSE(zone.edge()->isOpeningPending());

    // Resting: the zone opens half a second later, and closes once the drag went elsewhere.
    QElapsedTimer waited;
    waited.start();
    enter();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return zone.isVisible(); }, 5000));
    // A coarse timer, QTimer's default, may fire up to 5% of its interval early.
    EXPECT_GE(waited.elapsed(), TRDropZoneEdge::openDelayMs * 95 / 100);
    leave();
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !zone.isVisible(); }, 5000));
}

} // namespace
