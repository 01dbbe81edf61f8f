#pragma once

#include <QJsonValue>

#include <optional>

// How the value items read numbers out of JSON values.
namespace TRSettingNumbers {

// A JSON number as a signed 64-bit whole number, truncated toward zero; none for anything
// that is not a number (a boolean counts as 0 or 1 when `booleanCounts`), and for numbers that
// no 64-bit integer holds.
std::optional<qint64> integerOf(const QJsonValue& value, bool booleanCounts);

// A JSON number (or, when `booleanCounts`, a boolean) as a double.
std::optional<double> doubleOf(const QJsonValue& value, bool booleanCounts);

} // namespace TRSettingNumbers
