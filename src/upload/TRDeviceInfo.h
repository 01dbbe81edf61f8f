#pragma once

#include <QJsonObject>

class TRSettingsManager;

// The "device_info" object that the sign-in requests of the maker's service send: the system,
// its version, the host name, the program's version and, unless left out, a device id new to
// each request.
namespace TRDeviceInfo {

QJsonObject deviceObject(const TRSettingsManager& settings, bool withDeviceId = true);

} // namespace TRDeviceInfo
