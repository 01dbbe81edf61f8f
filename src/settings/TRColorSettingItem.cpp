#include "settings/TRColorSettingItem.h"

#include <cmath>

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

QString TRColorSettingItem::rgbString(const QColor& color)
{
    const QColor rgb = color.toRgb();
    auto channel = [](float component) {
        const int v = static_cast<int>(std::lround(component * 255.0));
        return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    };
    return channel(rgb.redF()) + channel(rgb.greenF()) + channel(rgb.blueF());
}

std::optional<QColor> TRColorSettingItem::colorFromRGBString(const QString& text)
{
    if (text.size() < 6)
        return std::nullopt;
    auto channel = [&](int at) {
        bool ok = false;
        const uint v = text.mid(at, 2).toUInt(&ok, 16);
        return ok ? int(v & 0xFF) : 0;
    };
    return QColor(channel(0), channel(2), channel(4));
}

std::optional<QJsonValue> TRColorSettingItem::toJSONObject() const
{
    return QJsonValue(rgbString(value()));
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
