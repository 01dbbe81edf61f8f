#include "recorder/VRISoundSourceCheck.h"

#include "recorder/TRCaptureDevices.h"
#include "recorder/VRIRecorderStrings.h"

VRISoundSourceCheck::VRISoundSourceCheck(TRCaptureDevices& devices)
    : m_devices(devices)
{
}

bool VRISoundSourceCheck::present(const std::optional<QString>& source)
{
    if (!source || source->isEmpty())
        return false;
    // Listed once per check: listing asks the sound server.
    if (!m_listed) {
        m_listed.emplace();
        for (const TRCaptureDevice& device : m_devices.audioInputs())
            m_listed->append(device.uniqueId);
    }
    return m_listed->contains(*source);
}

bool VRISoundSourceCheck::anyPresent(const std::optional<QString>& audio1, const std::optional<QString>& audio2)
{
    return present(audio1) || present(audio2);
}

QStringList VRISoundSourceCheck::dropMissing(std::optional<QString>& audio1, std::optional<QString>& audio2)
{
    QStringList missing;
    for (std::optional<QString>* source : {&audio1, &audio2}) {
        if (!*source || (*source)->isEmpty() || present(*source))
            continue;
        missing << **source;
        source->reset();
    }
    return missing;
}

QString VRISoundSourceCheck::missingTitle()
{
    return VRIRecorderStrings::russian() ? QStringLiteral("Источник звука не найден")
                                         : QStringLiteral("Sound source not found");
}

QString VRISoundSourceCheck::missingText(const QStringList& missing)
{
    const QString names = missing.join(QStringLiteral(", "));
    return VRIRecorderStrings::russian()
               ? QStringLiteral("%1 не подключен: видео записывается без него. Выберите другой источник в настройках "
                                "записи.")
                     .arg(names)
               : QStringLiteral("%1 is not connected: the video is recorded without it. Choose another source in the "
                                "recorder's settings.")
                     .arg(names);
}
