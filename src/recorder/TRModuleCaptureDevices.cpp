#include "recorder/TRModuleCaptureDevices.h"

#include "recorder/TRCameras.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/VRIRecorderStrings.h"

TRModuleCaptureDevices::TRModuleCaptureDevices(std::function<TRRecordingCodec*()> codec, TRCameras& cameras)
    : m_codec(std::move(codec))
    , m_cameras(cameras)
{
}

std::vector<TRCaptureDevice> TRModuleCaptureDevices::audioInputs()
{
    TRRecordingCodec* codec = m_codec();
    if (!codec)
        return {};
    std::vector<TRCaptureDevice> microphones;
    std::vector<TRCaptureDevice> systemSounds;
    for (auto& source : codec->inputDevices(QStringLiteral("pulse"))) {
        if (source.uniqueId.endsWith(QLatin1String(".monitor"))) {
            source.localizedName
                = QStringLiteral("%1 (%2)").arg(VRIRecorderStrings::text("VRISystemSound"), source.localizedName);
            systemSounds.push_back(std::move(source));
        } else {
            microphones.push_back(std::move(source));
        }
    }
    microphones.insert(microphones.end(), systemSounds.begin(), systemSounds.end());
    return microphones;
}

std::vector<TRCaptureDevice> TRModuleCaptureDevices::webcams()
{
    return m_cameras.connectedCameras();
}
