/*
 * Keeps a flag in an atomic and converts it to and from JSON. A value that cannot be read is
 * logged and reported, and the old flag stays.
 */
#include "settings/TRBooleanSettingItem.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

TRBooleanSettingItem::TRBooleanSettingItem(const QString& key)
    : TRSettingItem(key)
{
}

TRBooleanSettingItem::TRBooleanSettingItem(const QString& key, bool value)
    : TRSettingItem(key)
    , m_value(value)
{
    // A non-null flag is written by its group even while it still holds the default.
    setIsNull(false);
}

void TRBooleanSettingItem::setValue(bool value)
{
    m_value.store(value);
    setIsNull(false);
}

std::optional<QJsonValue> TRBooleanSettingItem::toJSONObject() const
{
    return QJsonValue(value());
}

void TRBooleanSettingItem::fromJSONObject(const QJsonValue& value)
{
    const auto number = TRSettingNumbers::doubleOf(value, true);
    if (!number) {
        TRSettingsLog::console(QStringLiteral("Value for key %1 is not NSNumber").arg(key()));
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("true, false or a number belongs there"));
        return;
    }
    // Any number but zero counts as true, so 0.5 and -1 both switch the flag on.
    m_value.store(*number != 0.0);
}
