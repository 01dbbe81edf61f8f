// The recorder's crop, its order of sound sources and the status item's counter.
#include "recorder/VRIScreenRecorderController.h"

#include "recorder/VRICustomStatusBarView.h"

#include <gtest/gtest.h>

namespace {
const QRect fullHd(0, 0, 1920, 1080);
}

TEST(VRIScreenRecorderControllerTest, TheCropGrowsByOneWithEvenSidesInsideTheScreen)
{
    struct Case {
        QRect area;
        QRect crop;
    };
    const Case cases[] = {
        {QRect(100, 200, 640, 480), QRect(99, 199, 642, 482)},
        // Odd sides are made even (H.264 wants both): one pixel less.
        {QRect(100, 200, 640, 481), QRect(99, 199, 642, 482)},
        {QRect(100, 200, 641, 480), QRect(99, 199, 642, 482)},
        // The whole screen when no area is given.
        {QRect(), fullHd},
        // Never outside the screen.
        {QRect(0, 0, 1920, 1080), fullHd},
        {QRect(1700, 900, 300, 300), QRect(1699, 899, 220, 180)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VRIScreenRecorderController::cropRect(c.area, fullHd), c.crop) << c.area.width();
}

TEST(VRIScreenRecorderControllerTest, TheSystemSoundIsAlwaysTheFirstTrack)
{
    const QString monitor = QStringLiteral("alsa_output.pci.analog-stereo.monitor");
    const QString microphone = QStringLiteral("alsa_input.usb-mic");
    using Sources = QStringList;
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(microphone, monitor), (Sources{monitor, microphone}));
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(monitor, microphone), (Sources{monitor, microphone}));
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(std::nullopt, microphone), Sources{microphone});
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(microphone, std::nullopt), Sources{microphone});
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(microphone, microphone), Sources{microphone});
    EXPECT_EQ(VRIScreenRecorderController::orderedSources(QString(), std::nullopt), Sources{});
    EXPECT_TRUE(VRIScreenRecorderController::isSystemSound(monitor));
    EXPECT_FALSE(VRIScreenRecorderController::isSystemSound(microphone));
}

TEST(VRIScreenRecorderControllerTest, TheCounterReadsMinutesAndSeconds)
{
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{1, "00:01"}, Case{65, "01:05"}, Case{599, "09:59"}, Case{600, "10:00"},
                          Case{3725, "62:05"}})
        EXPECT_EQ(VRICustomStatusBarView::counterText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}
