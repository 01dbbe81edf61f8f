// The webcam window's busy spinner: turning while the camera starts, gone under the first
// picture, dropped when the window closes.

#include "recorder/webcam/TRBusySpinner.h"
#include "recorder/webcam/TRWebcamPreview.h"
#include "recorder/webcam/webcamMain.h"
#include "support/EventWaits.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(WebcamSpinnerTest, SpinsUntilTheCameraPictureArrivesAndGoesWithTheWindow)
{
    webcamMain window;
    window.showWindow();
    auto* spinner = window.findChild<TRBusySpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_EQ(spinner->geometry(), QRect(434, 247, 32, 32));
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return spinner->isVisible(); }));
    const int before = spinner->step();
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return spinner->step() != before; })) << "the spinner turns";

    window.preview().setLive(QImage());
    EXPECT_TRUE(spinner->isVisible()) << "no picture yet";
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    window.preview().setLive(picture);
    EXPECT_FALSE(spinner->isVisible());

    window.close();
    EXPECT_EQ(window.findChild<TRBusySpinner*>(), nullptr);
}
