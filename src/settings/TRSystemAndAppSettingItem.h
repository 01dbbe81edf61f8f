#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRStringSettingItem.h"

#include <QJsonObject>

struct TRDeviceFacts;

// Launch counting for the rate-us prompt, the rated, previous and running versions, and the
// device description that requests to the maker's service send along.
class TRSystemAndAppSettingItem : public TRComplexSettingItem {
public:
    static constexpr std::uint64_t maxLaunchCount = 4;

    explicit TRSystemAndAppSettingItem(const QString& key);

    // The version and build of this program.
    static QString runningVersion();
    static QString runningBuild();

    // One more launch, up to 4; true when the count changed (and the settings need saving).
    bool updateLaunchCounter();
    bool isTimeToRate() const { return launchCount() > 2; }
    bool isTimeToShowRatePopup() const { return launchCount() == 3; }
    void rateThisVersion() { setRatedVersion(currentVersion()); }

    std::uint64_t launchCount() const { return m_launchCount->value(); }
    void setLaunchCount(std::uint64_t count) { m_launchCount->setValue(count); }
    std::optional<QString> ratedVersion() const { return m_ratedVersion->value(); }
    void setRatedVersion(const std::optional<QString>& version) { m_ratedVersion->setValue(version); }
    QString currentVersion() const { return m_currentVersion->string(); }
    void setCurrentVersion(const QString& version) { m_currentVersion->setValue(version); }
    QString prevVersion() const { return m_prevVersion->string(); }
    void setPrevVersion(const QString& version) { m_prevVersion->setValue(version); }
    QString currentBuild() const;
    void setCurrentBuild(const QString& build);

    // The running version replaces whatever version the file held.
    void fromJSONObject(const QJsonValue& value) override;

    // {"os", "hardware": {"device_model", "name", "memory", "gpu", "cpu", "drives"}, "app_version"}
    // of this computer, built anew on each call.
    QJsonObject deviceObject() const;
    QString deviceModel() const;
    // The same description from given facts.
    static QJsonObject deviceObjectFrom(const TRDeviceFacts& facts, const QString& appVersion);

private:
    const std::shared_ptr<TRIntegerSettingItem> m_launchCount;
    const std::shared_ptr<TRStringSettingItem> m_ratedVersion;
    const std::shared_ptr<TRStringSettingItem> m_currentVersion;
    const std::shared_ptr<TRStringSettingItem> m_prevVersion;
    mutable std::mutex m_buildMutex;
    QString m_currentBuild;
};
