#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// QSettings keeps values that are not text as "@Variant(<QDataStream bytes>)" and decodes them
// with QDataStream, which trusts the element counts it reads: one damaged count makes it reserve
// room for billions of elements (tens of gigabytes) before it finds the bytes missing, and the
// program dies of it at every start. These checks walk such bytes first, allocating nothing, and
// pass only what decodes within the bytes there are. QSettings decodes every value of a section as
// it reads the section, so a file with such a value must not reach it at all.
namespace TRStoredVariantCheck {
// Whether the bytes of a stored variant (QDataStream, Qt 4.0 format, as QSettings writes them)
// decode within their length: the types a settings file holds (numbers, text, bytes, lists and
// maps of them), every count covered by the bytes left.
bool isSafe(QByteArrayView bytes);
// When a line of the INI file at path holds a value QSettings would not decode safely (a stored
// variant that is not safe, or a stored date): the values the other lines leave, decoded.
// Nothing when all are safe (or the file cannot be read). Every line counts, as QSettings reads
// them: a key given again, a list's items, escapes, lines carried over a line end.
std::optional<QList<std::pair<QString, QVariant>>> safeValuesOfDamaged(const QString& iniPath);
} // namespace TRStoredVariantCheck
