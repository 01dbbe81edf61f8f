#pragma once

#include "settings/TRSettingItem.h"

// A flag. Null when made with the key alone; the setter clears the null flag, a restore does not.
class TRBooleanSettingItem : public TRSettingItem {
public:
    explicit TRBooleanSettingItem(const QString& key);
    TRBooleanSettingItem(const QString& key, bool value);

    bool value() const { return m_value.load(); }
    void setValue(bool value);

    std::optional<QJsonValue> toJSONObject() const override;
    // A JSON boolean or number; non-zero is true.
    void fromJSONObject(const QJsonValue& value) override;

private:
    std::atomic<bool> m_value{false};
};
