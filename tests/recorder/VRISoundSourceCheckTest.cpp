// Which set sound sources are plugged in when a recording starts: a missing one is left out of the
// recording and named to the user, and only present ones spare the without-sound question.
#include "recorder/VRISoundSourceCheck.h"

#include "support/FakeCaptureDevices.h"

#include <gtest/gtest.h>

namespace {

using tavrilen::test::FakeCaptureDevices;

TEST(SoundSourceCheckTest, OnlyPresentSourcesCountAndMissingOnesAreDropped)
{
    FakeCaptureDevices devices;
    devices.sources = {{QStringLiteral("mic"), QStringLiteral("Microphone")},
                       {QStringLiteral("out.monitor"), QStringLiteral("System sound (Speakers)")}};
    const std::optional<QString> none;
    const std::optional<QString> empty = QString();
    const std::optional<QString> mic = QStringLiteral("mic");
    const std::optional<QString> monitor = QStringLiteral("out.monitor");
    const std::optional<QString> gone = QStringLiteral("usb-headset");
    const struct {
        std::optional<QString> audio1, audio2;
        bool anyPresent;
        QStringList missing;
        std::optional<QString> kept1, kept2;
    } cases[] = {
        {none, none, false, {}, none, none},
        {empty, none, false, {}, empty, none},
        {mic, none, true, {}, mic, none},
        {none, monitor, true, {}, none, monitor},
        {gone, none, false, {"usb-headset"}, none, none},
        {gone, monitor, true, {"usb-headset"}, none, monitor},
        {mic, gone, true, {"usb-headset"}, mic, none},
    };
    for (const auto& c : cases) {
        const QString label = c.audio1.value_or("-") + " " + c.audio2.value_or("-");
        EXPECT_EQ(VRISoundSourceCheck(devices).anyPresent(c.audio1, c.audio2), c.anyPresent) << label.toStdString();
        std::optional<QString> audio1 = c.audio1;
        std::optional<QString> audio2 = c.audio2;
        EXPECT_EQ(VRISoundSourceCheck(devices).dropMissing(audio1, audio2), c.missing) << label.toStdString();
        EXPECT_EQ(audio1, c.kept1) << label.toStdString();
        EXPECT_EQ(audio2, c.kept2) << label.toStdString();
    }
}

TEST(SoundSourceCheckTest, AnUnpluggedSourceIsSeenAtTheNextCheck)
{
    FakeCaptureDevices devices;
    devices.sources = {{QStringLiteral("mic"), QStringLiteral("Microphone")}};
    EXPECT_TRUE(VRISoundSourceCheck(devices).anyPresent(QStringLiteral("mic"), std::nullopt));
    devices.sources.clear();
    EXPECT_FALSE(VRISoundSourceCheck(devices).anyPresent(QStringLiteral("mic"), std::nullopt));
    EXPECT_TRUE(VRISoundSourceCheck::missingText({"mic"}).contains(QStringLiteral("mic")));
}

} // namespace
