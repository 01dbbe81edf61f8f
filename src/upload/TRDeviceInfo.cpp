#include "upload/TRDeviceInfo.h"

#include "settings/TRSettingsManager.h"

#include <QSysInfo>
#include <QUuid>

namespace TRDeviceInfo {

QJsonObject deviceObject(const TRSettingsManager& settings, bool withDeviceId)
{
    QJsonObject device{
        {QStringLiteral("type"), QStringLiteral("Linux")},
        {QStringLiteral("model"), QSysInfo::prettyProductName()},
        {QStringLiteral("name"), QSysInfo::machineHostName()},
        {QStringLiteral("version"), settings.currentVersion()},
    };
    if (withDeviceId)
        device.insert(QStringLiteral("device_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return device;
}

} // namespace TRDeviceInfo
