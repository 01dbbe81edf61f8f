#include "settings/TRSettingNumbers.h"

#include <QVariant>

#include <cmath>

namespace TRSettingNumbers {

std::optional<qint64> integerOf(const QJsonValue& value, bool booleanCounts)
{
    if (value.isBool())
        return booleanCounts ? std::optional<qint64>(value.toBool() ? 1 : 0) : std::nullopt;
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // Outside this range the conversion to a 64-bit integer is undefined.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> doubleOf(const QJsonValue& value, bool booleanCounts)
{
    if (value.isBool())
        return booleanCounts ? std::optional<double>(value.toBool() ? 1.0 : 0.0) : std::nullopt;
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace TRSettingNumbers
