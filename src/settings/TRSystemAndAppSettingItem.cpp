#include "settings/TRSystemAndAppSettingItem.h"

#include "platform/TRDeviceFacts.h"

#include <algorithm>

namespace {
// Joined with three spaces, the entry found last first.
QString trDeviceList(QStringList entries)
{
    std::reverse(entries.begin(), entries.end());
    return entries.join(QStringLiteral("   "));
}
} // namespace

TRSystemAndAppSettingItem::TRSystemAndAppSettingItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_launchCount(TRIntegerSettingItem::create(QStringLiteral("Launch Count"), 0, 0, maxLaunchCount))
    , m_ratedVersion(std::make_shared<TRStringSettingItem>(QStringLiteral("Rated Version")))
    , m_currentVersion(std::make_shared<TRStringSettingItem>(QStringLiteral("Current Version"), runningVersion()))
    , m_prevVersion(std::make_shared<TRStringSettingItem>(QStringLiteral("Prev version"), QStringLiteral("0")))
    , m_currentBuild(runningBuild())
{
    setItems({m_launchCount, m_ratedVersion, m_currentVersion, m_prevVersion});
    setIsNull(false);
}

QString TRSystemAndAppSettingItem::runningVersion()
{
    return QStringLiteral(TAVRILEN_VERSION);
}

QString TRSystemAndAppSettingItem::runningBuild()
{
    // Linux builds carry no separate build number.
    return QStringLiteral(TAVRILEN_VERSION);
}

bool TRSystemAndAppSettingItem::updateLaunchCounter()
{
    const std::uint64_t count = launchCount();
    if (count >= maxLaunchCount)
        return false;
    setLaunchCount(count + 1);
    return true;
}

QString TRSystemAndAppSettingItem::currentBuild() const
{
    std::lock_guard lock(m_buildMutex);
    return m_currentBuild;
}

void TRSystemAndAppSettingItem::setCurrentBuild(const QString& build)
{
    std::lock_guard lock(m_buildMutex);
    m_currentBuild = build;
}

void TRSystemAndAppSettingItem::fromJSONObject(const QJsonValue& value)
{
    TRComplexSettingItem::fromJSONObject(value);
    if (m_currentVersion->value() != runningVersion())
        m_currentVersion->setValue(runningVersion());
    setCurrentBuild(runningBuild());
}

QJsonObject TRSystemAndAppSettingItem::deviceObjectFrom(const TRDeviceFacts& facts, const QString& appVersion)
{
    QString os = QStringLiteral("Linux: %1").arg(facts.osName.isEmpty() ? QStringLiteral("unknown") : facts.osName);
    if (!facts.kernelRelease.isEmpty())
        os += QStringLiteral(", kernel %1").arg(facts.kernelRelease);
    QStringList drives;
    for (const auto& drive : facts.drives)
        drives << QStringLiteral("Name:%1 Size:%2").arg(drive.name).arg(drive.bytesTotal);
    const QJsonObject hardware{
        {QStringLiteral("device_model"), facts.model.isEmpty() ? QStringLiteral("Linux Computer") : facts.model},
        {QStringLiteral("name"), facts.hostName},
        {QStringLiteral("memory"), QStringLiteral("%1 GB").arg(facts.memoryBytes / 1073741824ull)},
        {QStringLiteral("gpu"), trDeviceList(facts.graphics)},
        {QStringLiteral("cpu"), facts.cpuBrand},
        {QStringLiteral("drives"), trDeviceList(drives)},
    };
    return QJsonObject{
        {QStringLiteral("os"), os},
        {QStringLiteral("hardware"), hardware},
        {QStringLiteral("app_version"), appVersion},
    };
}

QJsonObject TRSystemAndAppSettingItem::deviceObject() const
{
    return deviceObjectFrom(TRDeviceFacts::read(), currentVersion());
}

QString TRSystemAndAppSettingItem::deviceModel() const
{
    return deviceObject()[QStringLiteral("hardware")][QStringLiteral("device_model")].toString();
}
