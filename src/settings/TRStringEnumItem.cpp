#include "settings/TRStringEnumItem.h"

#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

std::shared_ptr<TRStringEnumItem> TRStringEnumItem::create(const QString& key, const QString& value,
                                                           const QStringList& valueList)
{
    if (!valueList.contains(value))
        return nullptr;
    return std::make_shared<TRStringEnumItem>(key, value, valueList);
}

TRStringEnumItem::TRStringEnumItem(const QString& key, const QString& value, const QStringList& valueList)
    : TRSettingItem(key)
    , m_valueList(valueList)
    , m_value(value)
{
    setIsNull(false);
}

QString TRStringEnumItem::value() const
{
    std::lock_guard lock(m_mutex);
    return m_value;
}

void TRStringEnumItem::setValue(const std::optional<QString>& value)
{
    if (!value || !m_valueList.contains(*value)) {
        TRSettingsLog::console(
            QStringLiteral("Forbidden value %1 for key %2").arg(value ? *value : QStringLiteral("(null)"), key()));
        TRSettingsLoadReport::refused(
            key(), value ? QJsonValue(*value) : QJsonValue(),
            QStringLiteral("it is not one of %1").arg(m_valueList.join(QStringLiteral(", "))));
        return;
    }
    std::lock_guard lock(m_mutex);
    m_value = *value;
}

std::optional<QJsonValue> TRStringEnumItem::toJSONObject() const
{
    return QJsonValue(value());
}

void TRStringEnumItem::fromJSONObject(const QJsonValue& value)
{
    // Unlisted values from the file are dropped without a console line.
    if (!value.isString() || !m_valueList.contains(value.toString())) {
        TRSettingsLoadReport::refused(
            key(), value, QStringLiteral("it is not one of %1").arg(m_valueList.join(QStringLiteral(", "))));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_value = value.toString();
    }
    setIsNull(false);
}
