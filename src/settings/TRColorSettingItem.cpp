#include "settings/TRColorSettingItem.h"

#include "foundation/ColorHelpers.h"

TRColorSettingItem::TRColorSettingItem(const QString& key, const QColor& value)
    : TRSettingItem(key)
    , m_value(value)
{
    setIsNull(false);
}

QColor TRColorSettingItem::value() const
{
    std::lock_guard lock(m_mutex);
    return m_value;
}

void TRColorSettingItem::setValue(const QColor& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }
    setIsNull(false);
}

std::optional<QColor> TRColorSettingItem::colorFromRGBString(const QString& text)
{
    if (text.size() < 6)
        return std::nullopt;
    return TRColor::colorFromRGBString(text);
}

std::optional<QJsonValue> TRColorSettingItem::toJSONObject() const
{
    return QJsonValue(TRColor::RGBString(value()));
}

void TRColorSettingItem::fromJSONObject(const QJsonValue& value)
{
    if (!value.isString())
        return;
    const auto color = colorFromRGBString(value.toString());
    if (!color)
        return;
    std::lock_guard lock(m_mutex);
    m_value = *color;
}
