#include "shell/OneTimeNotification.h"

#include "foundation/TRUserDefaults.h"

namespace {
QString oneTimeFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

std::optional<QString> OneTimeNotification::stateKey() const
{
    if (!notifID || !notificationNumber)
        return std::nullopt;
    return *notifID + QLatin1Char('&') + *notificationNumber;
}

void OneTimeNotification::load(const TRUserDefaults& defaults)
{
    const std::optional<QString> key = stateKey();
    if (!key)
        return;
    const std::optional<QString> value = defaults.string(*key);
    if (!value || value->isEmpty())
        return;
    const QStringList parts = value->split(QLatin1Char('&'));
    isAccepted = parts.size() > 1 && parts.at(1) == QLatin1String("1");
    isViewed = parts.size() > 1 && parts.at(0) == QLatin1String("1");
}

void OneTimeNotification::update(TRUserDefaults& defaults) const
{
    const std::optional<QString> key = stateKey();
    if (!key)
        return;
    defaults.setValue(*key, oneTimeFlag(isViewed) + QLatin1Char('&') + oneTimeFlag(isAccepted));
    defaults.sync();
}
