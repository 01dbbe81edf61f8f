#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// How values of the old settings.cfg and of the old user defaults are read.
namespace TRLegacyValues {

// The leading decimal integer (spaces skipped, optional sign), as a signed 32-bit number held
// at its limits; 0 when there is none.
qint32 integer(const QString& text);
// YES exactly when the integer is 1.
bool flag(const QString& text);
std::uint8_t lowByte(const QString& text);
// The leading floating-point number; 0 when there is none.
double decimal(const QString& text);
// The second part of "key::value", split at the separator, empty parts kept.
QStringList fields(const QString& line, const QString& separator);
// A rectangle written "{{x, y}, {width, height}}"; none when four numbers are not there.
std::optional<QRectF> rect(const QString& text);

} // namespace TRLegacyValues
