/*
 * Keeps an unsigned number inside a fixed inclusive range and carries it through JSON in signed
 * form. Loading ends in the same setter that callers use, so both paths share one range check. A
 * refused value leaves the old number and the null flag untouched.
 */
#include "settings/TRIntegerSettingItem.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

std::shared_ptr<TRIntegerSettingItem> TRIntegerSettingItem::create(const QString& key, std::uint64_t value,
                                                                   std::uint64_t minValue, std::uint64_t maxValue)
{
    if (value < minValue || value > maxValue) {
        TRSettingsLog::console(QStringLiteral("Error! You are giving invalid value %1 for setting key %2")
                                   .arg(static_cast<qint64>(value))
                                   .arg(key));
        return nullptr;
    }
    // The constructor does not check the range itself, so callers with an unproven value should
    // come through here and test the result for null.
    return std::make_shared<TRIntegerSettingItem>(key, value, minValue, maxValue);
}

TRIntegerSettingItem::TRIntegerSettingItem(const QString& key)
    : TRIntegerSettingItem(key, 0, std::numeric_limits<std::uint64_t>::max())
{
}

TRIntegerSettingItem::TRIntegerSettingItem(const QString& key, std::uint64_t minValue, std::uint64_t maxValue)
    : TRSettingItem(key)
    , m_min(minValue)
    , m_max(maxValue)
{
}

TRIntegerSettingItem::TRIntegerSettingItem(const QString& key, std::uint64_t value, std::uint64_t minValue,
                                           std::uint64_t maxValue)
    : TRSettingItem(key)
    , m_min(minValue)
    , m_max(maxValue)
    , m_value(value)
{
    setIsNull(false);
}

void TRIntegerSettingItem::setValue(std::uint64_t value)
{
    // Both ends are allowed: with a range of 0 to 65535, 65535 is stored and 65536 is refused.
    if (value < m_min || value > m_max) {
        TRSettingsLog::console(QStringLiteral("Wrong value %1 for key %2").arg(value).arg(key()));
        TRSettingsLoadReport::refused(key(), static_cast<qint64>(value),
                                      QStringLiteral("it is outside %1 to %2").arg(m_min).arg(m_max));
        return;
    }
    m_value.store(value);
    setIsNull(false);
}

std::optional<QJsonValue> TRIntegerSettingItem::toJSONObject() const
{
    // Values above the signed maximum turn negative here: 18446744073709551615 is written as -1,
    // and the cast on loading turns it back.
    return QJsonValue(static_cast<qint64>(value()));
}

void TRIntegerSettingItem::fromJSONObject(const QJsonValue& value)
{
    const auto number = TRSettingNumbers::integerOf(value, true);
    if (!number) {
        TRSettingsLog::console(QStringLiteral("Value for key %1 is not NSNumber").arg(key()));
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a number belongs there"));
        return;
    }
    setValue(static_cast<std::uint64_t>(*number));
}
