// The devices as the recording module lists them from the test's own PulseAudio server: the
// microphone first, the null sink's monitor after it as the system sound.

#include "recorder/TRModuleCaptureDevices.h"
#include "recorder/TRRecordingModule.h"
#include "recorder/webcam/TRModuleCameras.h"
#include "support/PulseSoundServer.h"

#include <gtest/gtest.h>

using tavrilen::test::PulseSoundServer;

TEST(ModuleCaptureDevicesTest, ListsThePulseSourcesWithTheMonitorsAfterTheMicrophones)
{
    PulseSoundServer sound;
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    TRError error;
    ASSERT_NE(TRRecordingModule::codec(&error), nullptr) << error.description.toStdString();
    TRModuleCameras cameras([] { return TRRecordingModule::codec(); }, QString());
    TRModuleCaptureDevices devices([] { return TRRecordingModule::codec(); }, cameras);

    const auto sources = devices.audioInputs();

    QStringList ids;
    for (const auto& source : sources)
        ids << source.uniqueId;
    const qsizetype mic = ids.indexOf(PulseSoundServer::microphone);
    const qsizetype system = ids.indexOf(PulseSoundServer::systemSound);
    ASSERT_GE(mic, 0) << ids.join(u',').toStdString();
    ASSERT_GE(system, 0) << ids.join(u',').toStdString();
    EXPECT_LT(mic, system);
    EXPECT_TRUE(sources[std::size_t(system)].localizedName.startsWith(QLatin1String("System sound")));
    for (qsizetype i = 0; i < mic; ++i)
        EXPECT_FALSE(ids[i].endsWith(QLatin1String(".monitor")));
}

TEST(ModuleCaptureDevicesTest, NoModuleMeansNoDevices)
{
    TRModuleCameras cameras([]() -> TRRecordingCodec* { return nullptr; }, QString());
    TRModuleCaptureDevices devices([]() -> TRRecordingCodec* { return nullptr; }, cameras);
    EXPECT_TRUE(devices.audioInputs().empty());
    EXPECT_TRUE(devices.webcams().empty());
}
