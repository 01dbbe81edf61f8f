#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TRCaptureDevices;

// Whether the sound sources the settings name are plugged in now. A set source that is missing
// is left out of the recording (it would fail to open), and the user is told.
class VRISoundSourceCheck {
public:
    explicit VRISoundSourceCheck(TRCaptureDevices& devices);

    // Whether either source is set and present.
    bool anyPresent(const std::optional<QString>& audio1, const std::optional<QString>& audio2);
    // Clears the sources that are set but missing; answers their ids.
    QStringList dropMissing(std::optional<QString>& audio1, std::optional<QString>& audio2);
    // What the user is told of the missing sources.
    static QString missingTitle();
    static QString missingText(const QStringList& missing);

private:
    bool present(const std::optional<QString>& source);

    TRCaptureDevices& m_devices;
    std::optional<QStringList> m_listed;
};
