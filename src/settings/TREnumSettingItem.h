#pragma once

#include "settings/TRSettingItem.h"

#include <cstdint>
#include <memory>

// An unsigned 8-bit code within an inclusive range.
class TREnumSettingItem : public TRSettingItem {
public:
    // None, with a console line, when the value lies outside the range.
    static std::shared_ptr<TREnumSettingItem> create(const QString& key, std::uint8_t value, std::uint8_t minValue,
                                                     std::uint8_t maxValue);
    // A key-less item; the value is not range-checked.
    TREnumSettingItem(std::uint8_t value, std::uint8_t minValue, std::uint8_t maxValue);
    TREnumSettingItem(const QString& key, std::uint8_t value, std::uint8_t minValue, std::uint8_t maxValue);

    std::uint8_t value() const { return m_value.load(); }
    // A value outside the range is refused without a word.
    void setValue(std::uint8_t value);
    std::uint8_t minval() const { return m_min; }
    std::uint8_t maxval() const { return m_max; }

    std::optional<QJsonValue> toJSONObject() const override;
    // A JSON number, taken modulo 256, then range-checked.
    void fromJSONObject(const QJsonValue& value) override;

private:
    const std::uint8_t m_min;
    const std::uint8_t m_max;
    std::atomic<std::uint8_t> m_value;
};
