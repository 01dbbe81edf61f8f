/*
 * Keeps a colour behind a mutex and converts it to and from a hexadecimal string. Text that is too
 * short, or JSON that is not a string, is reported and leaves the old colour in place.
 */
#include "settings/TRColorSettingItem.h"

#include "foundation/ColorHelpers.h"
#include "settings/TRSettingsLoadReport.h"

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
        // The inner block releases the lock before the null flag is changed.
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
    // value() takes the lock itself, so this method must not hold the mutex, which is not
    // recursive.
    return QJsonValue(TRColor::RGBString(value()));
}

void TRColorSettingItem::fromJSONObject(const QJsonValue& value)
{
    const auto color = value.isString() ? colorFromRGBString(value.toString()) : std::nullopt;
    if (!color) {
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("six hexadecimal digits belong there"));
        return;
    }
    // Locked only once the text has been parsed, to keep readers waiting briefly.
    std::lock_guard lock(m_mutex);
    m_value = *color;
}
