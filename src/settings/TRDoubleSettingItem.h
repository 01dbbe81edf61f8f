/*
 * Declares a setting that holds one floating-point number, readable and writable from several
 * threads through an atomic, and saved as a JSON number.
 */
#pragma once

#include "settings/TRSettingItem.h"

// A double, with no range.
class TRDoubleSettingItem : public TRSettingItem {
public:
    TRDoubleSettingItem(const QString& key, double value);

    double value() const { return m_value.load(); }
    void setValue(double value) { m_value.store(value); }

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    std::atomic<double> m_value;
};
