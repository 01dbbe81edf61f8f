#include "settings/TRStringSettingItem.h"

#include "settings/TRSettingsLoadReport.h"

TRStringSettingItem::TRStringSettingItem(const QString& key)
    : TRSettingItem(key)
{
}

TRStringSettingItem::TRStringSettingItem(const QString& key, const std::optional<QString>& value)
    : TRSettingItem(key)
    , m_value(value)
{
    setIsNull(false);
}

std::optional<QString> TRStringSettingItem::value() const
{
    std::lock_guard lock(m_mutex);
    return m_value;
}

void TRStringSettingItem::setValue(const std::optional<QString>& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }
    setIsNull(!value.has_value());
}

std::optional<QJsonValue> TRStringSettingItem::toJSONObject() const
{
    const auto current = value();
    if (!current)
        return std::nullopt;
    return QJsonValue(*current);
}

void TRStringSettingItem::fromJSONObject(const QJsonValue& value)
{
    if (!value.isString()) {
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a text belongs there"));
        return;
    }
    setValue(value.toString());
}
