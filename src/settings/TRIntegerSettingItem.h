#pragma once

#include "settings/TRSettingItem.h"

#include <cstdint>
#include <limits>
#include <memory>

// An unsigned 64-bit number within an inclusive range.
class TRIntegerSettingItem : public TRSettingItem {
public:
    // None, with a console line, when the value lies outside the range.
    static std::shared_ptr<TRIntegerSettingItem> create(const QString& key, std::uint64_t value, std::uint64_t minValue,
                                                        std::uint64_t maxValue);
    // Null, value 0, the whole unsigned range.
    explicit TRIntegerSettingItem(const QString& key);
    // Null, value 0.
    TRIntegerSettingItem(const QString& key, std::uint64_t minValue, std::uint64_t maxValue);
    TRIntegerSettingItem(const QString& key, std::uint64_t value, std::uint64_t minValue, std::uint64_t maxValue);

    std::uint64_t value() const { return m_value.load(); }
    // Refuses a value outside the range with a console line.
    void setValue(std::uint64_t value);
    std::uint64_t minval() const { return m_min; }
    std::uint64_t maxval() const { return m_max; }

    // Written in the signed 64-bit form.
    std::optional<QJsonValue> toJSONObject() const override;
    // A JSON number taken as a signed 64-bit number and checked as an unsigned one, so -1 is
    // refused unless the range reaches the largest unsigned value.
    void fromJSONObject(const QJsonValue& value) override;

private:
    const std::uint64_t m_min;
    const std::uint64_t m_max;
    std::atomic<std::uint64_t> m_value{0};
};
