#include "recorder/VRISettingsModel.h"

#include "recorder/TRCaptureDevices.h"
#include "recorder/VRIRecorderStrings.h"
#include "settings/TRVideoSettingItem.h"

#include <algorithm>

const QStringList VRISettingsModel::qualityPresets{
    QStringLiteral("AVCaptureSessionPresetLow"), QStringLiteral("AVCaptureSessionPresetMedium"),
    QStringLiteral("AVCaptureSessionPresetHigh"), QStringLiteral("AVCaptureSessionPresetPhoto")};

const std::vector<int> VRISettingsModel::framerates{5, 10, 15, 30, 60};

namespace {
int indexOf(const std::vector<TRCaptureDevice>& devices, const std::optional<QString>& id)
{
    if (!id)
        return -1;
    const auto it = std::find_if(devices.begin(), devices.end(),
                                 [&id](const TRCaptureDevice& device) { return device.uniqueId == *id; });
    return it == devices.end() ? -1 : int(it - devices.begin());
}
} // namespace

VRISettingsModel::VRISettingsModel(std::function<std::shared_ptr<TRVideoSettingItem>()> video,
                                   TRCaptureDevices& devices, std::function<void()> save)
    : m_video(std::move(video))
    , m_devices(devices)
    , m_save(std::move(save))
{
}

VRISettingsModel::Choices VRISettingsModel::reload()
{
    Choices choices;

    m_audioInputs = m_devices.audioInputs();
    const std::optional<QString> id1 = video().audioInput1();
    const std::optional<QString> id2 = video().audioInput2();
    const int found1 = indexOf(m_audioInputs, id1);
    // The same device stored for both inputs stays with input 1.
    const int found2 = id2 && id1 != id2 ? indexOf(m_audioInputs, id2) : -1;
    choices.audioEntries << VRIRecorderStrings::text("VRIDoNotRecordAudio");
    for (const auto& device : m_audioInputs)
        choices.audioEntries << device.localizedName;
    choices.audioInput1 = found1 + 1;
    choices.audioInput2 = found2 + 1;
    bool cleared = false;
    if (id1 && found1 < 0) {
        video().setAudioInput1(std::nullopt);
        cleared = true;
    }
    if (id2 && found2 < 0) {
        video().setAudioInput2(std::nullopt);
        cleared = true;
    }
    if (cleared)
        m_save();

    m_webcams = m_devices.webcams();
    choices.webcamEntries << VRIRecorderStrings::text("VRIDoNotRecordWebcam");
    for (const auto& device : m_webcams)
        choices.webcamEntries << device.localizedName;
    const int camera = indexOf(m_webcams, video().webCam());
    choices.webcam = camera + 1;
    if (camera < 0) {
        store(video().webCam().has_value());
        video().setWebCam(std::nullopt);
    }

    for (int fps : framerates)
        choices.framerateEntries << QStringLiteral("%1 %2").arg(fps).arg(VRIRecorderStrings::text("VRISettingsFPS"));
    // A stored rate outside the choices stays stored; the pop-up keeps its earlier selection.
    const auto rate = std::find(framerates.begin(), framerates.end(), int(video().framerate()));
    if (rate != framerates.end())
        m_framerateSelection = int(rate - framerates.begin());
    choices.framerate = m_framerateSelection;

    for (const char* key :
         {"VRIRecordingQualityLow", "VRIRecordingQualityMedium", "VRIRecordingQualityHigh", "VRIRecordingQualityPhoto"})
        choices.qualityEntries << VRIRecorderStrings::text(key);
    const qsizetype quality = qualityPresets.indexOf(video().quality().value_or(QString()));
    if (quality < 0) {
        store(true);
        video().setQuality(qualityPresets[2]);
    }
    choices.quality = quality < 0 ? 2 : int(quality);

    choices.captureCursor = video().captureMouseCursor();
    choices.captureClicks = video().captureMouseClicks();
    flushModel();
    return choices;
}

void VRISettingsModel::chooseFramerate(int entry)
{
    if (entry < 0 || entry >= int(framerates.size()))
        return;
    m_framerateSelection = entry;
    store(int(video().framerate()) != framerates[entry]);
    video().setFramerate(std::uint64_t(framerates[entry]));
    flushModel();
}

void VRISettingsModel::chooseQuality(int entry)
{
    if (entry < 0 || entry >= qualityPresets.size())
        return;
    store(video().quality() != qualityPresets[entry]);
    video().setQuality(qualityPresets[entry]);
    flushModel();
}

void VRISettingsModel::setCaptureMouseCursor(bool on)
{
    store(video().captureMouseCursor() != on);
    video().setCaptureMouseCursor(on);
    if (!on) {
        store(video().captureMouseClicks());
        video().setCaptureMouseClicks(false);
    }
    flushModel();
}

void VRISettingsModel::setCaptureMouseClicks(bool on)
{
    store(video().captureMouseClicks() != on);
    video().setCaptureMouseClicks(on);
    flushModel();
}

std::optional<QString> VRISettingsModel::chooseAudioInput(int input, int entry)
{
    std::optional<QString> id;
    if (entry > 0) {
        if (auto refused = stillThere(m_audioInputs, entry, m_devices.audioInputs()))
            return refused;
        id = m_audioInputs[std::size_t(entry - 1)].uniqueId;
        // A device cannot feed both inputs.
        if (id == (input == 1 ? video().audioInput2() : video().audioInput1()))
            return std::nullopt;
    }
    if (input == 1) {
        store(video().audioInput1() != id);
        video().setAudioInput1(id);
    } else {
        store(video().audioInput2() != id);
        video().setAudioInput2(id);
    }
    flushModel();
    return std::nullopt;
}

std::optional<QString> VRISettingsModel::chooseWebcam(int entry)
{
    std::optional<QString> id;
    if (entry > 0) {
        if (auto refused = stillThere(m_webcams, entry, m_devices.webcams()))
            return refused;
        id = m_webcams[std::size_t(entry - 1)].uniqueId;
    }
    const bool changed = video().webCam() != id;
    store(changed);
    video().setWebCam(id);
    flushModel();
    if (changed && m_webcamChanged)
        m_webcamChanged();
    return std::nullopt;
}

void VRISettingsModel::store(bool changed)
{
    m_changed = m_changed || changed;
}

void VRISettingsModel::flushModel()
{
    if (!m_changed)
        return;
    m_changed = false;
    m_save();
}

std::optional<QString> VRISettingsModel::stillThere(const std::vector<TRCaptureDevice>& shown, int entry,
                                                    const std::vector<TRCaptureDevice>& now) const
{
    if (entry > int(shown.size()))
        return VRIRecorderStrings::russian() ? QStringLiteral("Это устройство больше не подключено")
                                             : QStringLiteral("This device is no longer connected");
    const TRCaptureDevice& device = shown[std::size_t(entry - 1)];
    if (indexOf(now, device.uniqueId) >= 0)
        return std::nullopt;
    return VRIRecorderStrings::russian()
               ? QStringLiteral("Устройство «%1» больше не подключено").arg(device.localizedName)
               : QStringLiteral("The device “%1” is no longer connected").arg(device.localizedName);
}
