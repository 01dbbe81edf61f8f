/*
 * Keeps a small code within fixed inclusive bounds and converts it to and from JSON. Both the
 * setter and the JSON restore pass through the range check in setValue, so a refused code leaves
 * the old one in place.
 */
#include "settings/TREnumSettingItem.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

std::shared_ptr<TREnumSettingItem> TREnumSettingItem::create(const QString& key, std::uint8_t value,
                                                             std::uint8_t minValue, std::uint8_t maxValue)
{
    // Callers that pass constants rely on this: a default outside its own range gives them a null
    // pointer instead of an item.
    if (value < minValue || value > maxValue) {
        TRSettingsLog::console(
            QStringLiteral("Error! You are giving invalid value %1 for setting key %2").arg(value).arg(key));
        return nullptr;
    }
    return std::make_shared<TREnumSettingItem>(key, value, minValue, maxValue);
}

TREnumSettingItem::TREnumSettingItem(std::uint8_t value, std::uint8_t minValue, std::uint8_t maxValue)
    : TREnumSettingItem(QString(), value, minValue, maxValue)
{
}

// Does not check the value, unlike create.
TREnumSettingItem::TREnumSettingItem(const QString& key, std::uint8_t value, std::uint8_t minValue,
                                     std::uint8_t maxValue)
    : TRSettingItem(key)
    , m_min(minValue)
    , m_max(maxValue)
    , m_value(value)
{
    setIsNull(false);
}

void TREnumSettingItem::setValue(std::uint8_t value)
{
    if (value < m_min || value > m_max) {
        TRSettingsLoadReport::refused(key(), qint64(value),
                                      QStringLiteral("it is outside %1 to %2").arg(int(m_min)).arg(int(m_max)));
        return;
    }
    m_value.store(value);
    setIsNull(false);
}

std::optional<QJsonValue> TREnumSettingItem::toJSONObject() const
{
    return QJsonValue(static_cast<int>(value()));
}

void TREnumSettingItem::fromJSONObject(const QJsonValue& value)
{
    const auto number = TRSettingNumbers::integerOf(value, false);
    if (!number) {
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a number belongs there"));
        return;
    }
    // Keeps the low eight bits, and setValue then checks the result. With a range of 0 to 2, 257
    // becomes 1 and is accepted, while -1 becomes 255 and is refused.
    setValue(static_cast<std::uint8_t>(static_cast<quint64>(*number) & 0xFFu));
}
