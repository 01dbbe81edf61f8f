/*
 * Converts an atomic double to and from JSON, reporting input that is not a number and keeping the
 * old value then.
 */
#include "settings/TRDoubleSettingItem.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

#include <cmath>

TRDoubleSettingItem::TRDoubleSettingItem(const QString& key, double value)
    : TRSettingItem(key)
    , m_value(value)
{
    setIsNull(false);
}

std::optional<QJsonValue> TRDoubleSettingItem::toJSONObject() const
{
    // JSON has no form for NaN or infinity; writing one would put null in the file.
    const double current = value();
    // The group then leaves the key out, so the next load finds nothing for it and keeps the
    // default.
    if (!std::isfinite(current))
        return std::nullopt;
    return QJsonValue(current);
}

void TRDoubleSettingItem::fromJSONObject(const QJsonValue& value)
{
    const auto number = TRSettingNumbers::doubleOf(value, true);
    if (!number) {
        TRSettingsLog::console(QStringLiteral("Value for key %1 is not NSNumber").arg(key()));
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a number belongs there"));
        return;
    }
    // No range check follows; whatever number was read is stored as it is.
    setValue(*number);
}
