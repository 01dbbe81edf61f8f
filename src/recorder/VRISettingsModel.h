#pragma once

#include "recorder/TRCaptureDevice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRCaptureDevices;
class TRVideoSettingItem;

// What the recorder's settings panel shows and stores: frame rate, quality, the mouse options,
// the webcam and two sound inputs, each change written into the "Video" item and saved at once.
// Stored devices that are gone are cleared on reload; a device that vanished after the lists
// were shown is refused when chosen.
class VRISettingsModel {
public:
    // The pop-ups' entries and selections after a reload; entry 0 of the device lists is "none".
    struct Choices {
        QStringList audioEntries;
        int audioInput1 = 0;
        int audioInput2 = 0;
        QStringList webcamEntries;
        int webcam = 0;
        QStringList framerateEntries;
        int framerate = 0;
        QStringList qualityEntries;
        int quality = 2;
        bool captureCursor = true;
        bool captureClicks = true;
    };

    static const QStringList qualityPresets; // Low, Medium, High, Photo
    static const std::vector<int> framerates;

    // video: the settings' "Video" item as it is now (the settings may be replaced while the panel lives).
    VRISettingsModel(std::function<std::shared_ptr<TRVideoSettingItem>()> video, TRCaptureDevices& devices,
                     std::function<void()> save);

    Choices reload();
    void chooseFramerate(int entry);
    void chooseQuality(int entry);
    void setCaptureMouseCursor(bool on);
    void setCaptureMouseClicks(bool on);
    // 1 or 2; entry of the sound pop-up. The message when the device is no longer there.
    std::optional<QString> chooseAudioInput(int input, int entry);
    std::optional<QString> chooseWebcam(int entry);
    // Told after the camera choice changed.
    void setWebcamDelegate(std::function<void()> changed) { m_webcamChanged = std::move(changed); }

private:
    TRVideoSettingItem& video() const { return *m_video(); }
    void store(bool changed);
    void flushModel();
    // The device of entry, still connected; else the message that refuses it.
    std::optional<QString> stillThere(const std::vector<TRCaptureDevice>& shown, int entry,
                                      const std::vector<TRCaptureDevice>& now) const;

    std::function<std::shared_ptr<TRVideoSettingItem>()> m_video;
    TRCaptureDevices& m_devices;
    std::function<void()> m_save;
    std::vector<TRCaptureDevice> m_audioInputs;
    std::vector<TRCaptureDevice> m_webcams;
    int m_framerateSelection = 0;
    bool m_changed = false;
    std::function<void()> m_webcamChanged;
};
