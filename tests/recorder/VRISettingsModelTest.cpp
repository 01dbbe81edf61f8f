// The recorder's settings over a fake device list: what the pop-ups list and select, what is
// stored and when it is saved, and a device that vanished.

#include "recorder/VRISettingsModel.h"

#include "settings/TRVideoSettingItem.h"
#include "support/FakeCaptureDevices.h"

#include <gtest/gtest.h>

namespace {
const TRCaptureDevice usbMicrophone{QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Microphone")};
const TRCaptureDevice bluetoothHeadset{QStringLiteral("bluez_input.bluetoothHeadset"), QStringLiteral("Headset")};
const TRCaptureDevice speakersMonitor{QStringLiteral("alsa_output.speakersMonitor.monitor"),
                                      QStringLiteral("System sound (Speakers)")};
const TRCaptureDevice integratedCamera{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera")};

class SettingsModelTest : public ::testing::Test {
protected:
    SettingsModelTest()
    {
        m_devices.sources = {usbMicrophone, bluetoothHeadset, speakersMonitor};
        m_devices.cameras = {integratedCamera};
    }

    std::shared_ptr<TRVideoSettingItem> m_video = std::make_shared<TRVideoSettingItem>(QStringLiteral("Video"));
    tavrilen::test::FakeCaptureDevices m_devices;
    int m_saves = 0;
    VRISettingsModel m_model{[this] { return m_video; }, m_devices, [this] { ++m_saves; }};
};
} // namespace

TEST_F(SettingsModelTest, ListsTheDevicesAfterTheNoneEntryAndSelectsTheStoredOnes)
{
    m_video->setAudioInput1(speakersMonitor.uniqueId);
    m_video->setAudioInput2(usbMicrophone.uniqueId);
    m_video->setWebCam(integratedCamera.uniqueId);
    m_video->setQuality(VRISettingsModel::qualityPresets[0]);
    m_video->setFramerate(15);

    const auto choices = m_model.reload();

    ASSERT_EQ(choices.audioEntries.size(), 4);
    EXPECT_EQ(choices.audioEntries.mid(1), (QStringList{usbMicrophone.localizedName, bluetoothHeadset.localizedName,
                                                        speakersMonitor.localizedName}));
    EXPECT_EQ(choices.audioInput1, 3);
    EXPECT_EQ(choices.audioInput2, 1);
    EXPECT_EQ(choices.webcamEntries.value(1), integratedCamera.localizedName);
    EXPECT_EQ(choices.webcam, 1);
    EXPECT_EQ(choices.framerate, 2);
    EXPECT_EQ(choices.quality, 0);
    EXPECT_EQ(m_saves, 0) << "nothing changed, nothing saved";
}

TEST_F(SettingsModelTest, StoredDevicesThatAreGoneAreClearedAndSavedOnReload)
{
    struct Case {
        const char* what;
        std::vector<TRCaptureDevice> sources;
        std::vector<TRCaptureDevice> cameras;
        std::optional<QString> stored1, stored2, storedCamera;
        int selected1, selected2;
        std::optional<QString> kept1, kept2, keptCamera;
    };
    const Case cases[] = {
        {"no device at all",
         {},
         {},
         usbMicrophone.uniqueId,
         bluetoothHeadset.uniqueId,
         integratedCamera.uniqueId,
         0,
         0,
         {},
         {},
         {}},
        {"input 1 unplugged",
         {bluetoothHeadset},
         {integratedCamera},
         usbMicrophone.uniqueId,
         bluetoothHeadset.uniqueId,
         integratedCamera.uniqueId,
         0,
         1,
         {},
         bluetoothHeadset.uniqueId,
         integratedCamera.uniqueId},
        {"one device stored for both inputs",
         {usbMicrophone, bluetoothHeadset},
         {},
         usbMicrophone.uniqueId,
         usbMicrophone.uniqueId,
         {},
         1,
         0,
         usbMicrophone.uniqueId,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_devices.sources = c.sources;
        m_devices.cameras = c.cameras;
        m_video->setAudioInput1(c.stored1);
        m_video->setAudioInput2(c.stored2);
        m_video->setWebCam(c.storedCamera);
        m_saves = 0;

        const auto choices = m_model.reload();

        EXPECT_EQ(choices.audioEntries.size(), qsizetype(c.sources.size() + 1));
        EXPECT_EQ(choices.audioInput1, c.selected1);
        EXPECT_EQ(choices.audioInput2, c.selected2);
        EXPECT_EQ(m_video->audioInput1(), c.kept1);
        EXPECT_EQ(m_video->audioInput2(), c.kept2);
        EXPECT_EQ(m_video->webCam(), c.keptCamera);
        EXPECT_GE(m_saves, 1) << "a cleared device is saved at once";
    }
}

TEST_F(SettingsModelTest, ADeviceThatVanishedAfterTheListIsRefusedWithItsName)
{
    m_video->setAudioInput1(usbMicrophone.uniqueId);
    m_model.reload();
    m_devices.sources = {usbMicrophone, speakersMonitor}; // the bluetoothHeadset was unplugged while the panel was open
    m_devices.cameras = {};
    m_saves = 0;

    const auto refusedSound = m_model.chooseAudioInput(2, 2);
    const auto refusedCamera = m_model.chooseWebcam(1);

    ASSERT_TRUE(refusedSound.has_value());
    EXPECT_TRUE(refusedSound->contains(bluetoothHeadset.localizedName)) << refusedSound->toStdString();
    ASSERT_TRUE(refusedCamera.has_value());
    EXPECT_TRUE(refusedCamera->contains(integratedCamera.localizedName)) << refusedCamera->toStdString();
    EXPECT_EQ(m_video->audioInput2(), std::nullopt);
    EXPECT_EQ(m_video->webCam(), std::nullopt);
    EXPECT_EQ(m_saves, 0);

    // A device still there is taken and saved.
    EXPECT_EQ(m_model.chooseAudioInput(2, 3), std::nullopt);
    EXPECT_EQ(m_video->audioInput2(), speakersMonitor.uniqueId);
    EXPECT_EQ(m_saves, 1);
}

TEST_F(SettingsModelTest, OneDeviceCannotFeedBothInputs)
{
    m_model.reload();
    ASSERT_EQ(m_model.chooseAudioInput(1, 1), std::nullopt);
    ASSERT_EQ(m_model.chooseAudioInput(2, 1), std::nullopt);
    EXPECT_EQ(m_video->audioInput1(), usbMicrophone.uniqueId);
    EXPECT_EQ(m_video->audioInput2(), std::nullopt);
    // "Do not record" clears the input.
    ASSERT_EQ(m_model.chooseAudioInput(1, 0), std::nullopt);
    EXPECT_EQ(m_video->audioInput1(), std::nullopt);
}

TEST_F(SettingsModelTest, EveryChangeIsSavedOnceAndAnEqualValueWritesNothing)
{
    m_video->setFramerate(60);
    m_video->setQuality(VRISettingsModel::qualityPresets[2]);
    m_model.reload();
    m_saves = 0;

    m_model.chooseFramerate(4); // 60 again
    m_model.chooseQuality(2); // High again
    EXPECT_EQ(m_saves, 0);

    m_model.chooseFramerate(0);
    m_model.chooseQuality(3);
    EXPECT_EQ(m_saves, 2);
    EXPECT_EQ(m_video->framerate(), 5u);
    EXPECT_EQ(m_video->quality(), QStringLiteral("AVCaptureSessionPresetPhoto"));
}

TEST_F(SettingsModelTest, TurningTheCursorOffTurnsTheClicksOff)
{
    m_video->setCaptureMouseCursor(true);
    m_video->setCaptureMouseClicks(true);
    m_model.setCaptureMouseCursor(false);
    EXPECT_FALSE(m_video->captureMouseClicks());
    m_model.setCaptureMouseCursor(true);
    EXPECT_FALSE(m_video->captureMouseClicks()) << "turning the cursor on leaves the clicks off";
    EXPECT_EQ(m_saves, 2);
}

TEST_F(SettingsModelTest, AnUnknownQualityBecomesHighAndReloadsKeepTheirEntries)
{
    m_video->setQuality(QStringLiteral("Ultra"));
    m_video->setFramerate(25); // not one of the choices: stays stored

    VRISettingsModel::Choices choices;
    for (int i = 0; i < 3; ++i)
        choices = m_model.reload();

    EXPECT_EQ(m_video->quality(), QStringLiteral("AVCaptureSessionPresetHigh"));
    EXPECT_EQ(choices.quality, 2);
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_video->framerate(), 25u);
    EXPECT_EQ(choices.framerateEntries.size(), 5);
    EXPECT_EQ(choices.qualityEntries.size(), 4);
}
