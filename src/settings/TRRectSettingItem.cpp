#include "settings/TRRectSettingItem.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
double trRectWhole(const QJsonValue& value)
{
    const auto number = TRSettingNumbers::doubleOf(value, true);
    if (!number || std::isnan(*number))
        return 0;
    const double limited
        = std::clamp(*number, double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max()));
    return std::trunc(limited);
}
} // namespace

TRRectSettingItem::TRRectSettingItem(const QString& key)
    : TRSettingItem(key)
{
}

TRRectSettingItem::TRRectSettingItem(const QString& key, const QRectF& value)
    : TRSettingItem(key)
    , m_value(value)
{
    setIsNull(false);
}

QRectF TRRectSettingItem::value() const
{
    if (isNull())
        return {};
    std::lock_guard lock(m_mutex);
    return m_value;
}

void TRRectSettingItem::setValue(const QRectF& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }
    setIsNull(false);
}

std::optional<QJsonValue> TRRectSettingItem::toJSONObject() const
{
    const QRectF rect = value();
    return QJsonValue(QJsonObject{
        {QStringLiteral("origin"), QJsonObject{{QStringLiteral("x"), rect.x()}, {QStringLiteral("y"), rect.y()}}},
        {QStringLiteral("size"),
         QJsonObject{{QStringLiteral("width"), rect.width()}, {QStringLiteral("height"), rect.height()}}},
    });
}

void TRRectSettingItem::fromJSONObject(const QJsonValue& value)
{
    if (!value.isObject()) {
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("an origin and a size belong there"));
        return;
    }
    const QJsonObject origin = value[QStringLiteral("origin")].toObject();
    const QJsonObject size = value[QStringLiteral("size")].toObject();
    setValue(QRectF(trRectWhole(origin[QStringLiteral("x")]), trRectWhole(origin[QStringLiteral("y")]),
                    trRectWhole(size[QStringLiteral("width")]), trRectWhole(size[QStringLiteral("height")])));
}
