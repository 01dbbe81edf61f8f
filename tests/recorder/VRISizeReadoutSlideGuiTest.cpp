// The size read-out glides to its place on the screen while the frame holding it grows.

#include "recorder/VRISizeReadoutSlide.h"
#include "support/EventWaits.h"

#include <QPropertyAnimation>
#include <QWidget>

#include <gtest/gtest.h>

TEST(SizeReadoutSlideTest, TheReadoutGlidesToItsScreenPlaceWhileTheFrameGrows)
{
    QWidget frame(nullptr, Qt::FramelessWindowHint);
    frame.setGeometry(300, 200, 400, 300);
    auto* readout = new QWidget(&frame);
    readout->setGeometry(277, 13, 110, 22);
    frame.show();
    VRISizeReadoutSlide slide(*readout, frame);

    const QPoint start = frame.geometry().topLeft() + readout->pos();
    const QPoint target(1024 - 125, 40 - 22);
    QPropertyAnimation grow(&frame, "geometry");
    grow.setDuration(400);
    const QRect grown(0, 0, 1024, 768);
    grow.setEndValue(grown);
    grow.start();
    slide.slideTo(target, 400);
    EXPECT_TRUE(slide.isSliding());

    bool between = false;
    ASSERT_TRUE(tavrilen::test::waitUntil([&] {
        const QPoint now = frame.geometry().topLeft() + readout->pos();
        if (now != start && now != target && now.x() > qMin(start.x(), target.x())
            && now.x() < qMax(start.x(), target.x()))
            between = true;
        return !slide.isSliding() && grow.state() == QAbstractAnimation::Stopped;
    }));
    EXPECT_TRUE(between) << "the read-out passes through places between its start and its target";
    // Measured against where the frame was put: the window manager's reports of the frame's
    // earlier places can still be arriving and briefly move what geometry() says.
    EXPECT_EQ(grown.topLeft() + readout->pos(), target);
}
