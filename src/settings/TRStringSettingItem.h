#pragma once

#include "settings/TRSettingItem.h"

// A string, or no value. Null when made with the key alone or when set to no value.
class TRStringSettingItem : public TRSettingItem {
public:
    explicit TRStringSettingItem(const QString& key);
    TRStringSettingItem(const QString& key, const std::optional<QString>& value);

    void setKey(const QString& key) { replaceKey(key); }

    std::optional<QString> value() const;
    // Also the null flag: null exactly when the new value is absent.
    void setValue(const std::optional<QString>& value);
    // The value, or the empty string when there is none.
    QString string() const { return value().value_or(QString()); }

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_value;
};
