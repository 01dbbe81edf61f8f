#pragma once

#include <QString>

// A sound source or camera as the system names it: the id is what the settings store.
struct TRCaptureDevice {
    QString uniqueId;
    QString localizedName;

    bool operator==(const TRCaptureDevice&) const = default;
};
