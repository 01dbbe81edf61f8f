#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// Colours as the settings file and the editor store them: six hexadecimal digits, red, green
// and blue, no prefix; and the 8-bit components of a colour.
namespace TRColor {

// The RGB colour of 8-bit values, each divided by 255.
QColor _colorWithRed(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);
// The colour's red, green and blue (as 8-bit values) with another alpha.
QColor colorWithAlpha(const QColor& color, std::uint8_t alpha);

// The colour of "RRGGBB" (either case). Each pair is read as hexadecimal; a pair that does not
// read gives 0. A text shorter than six characters gives pure red.
QColor colorFromRGBString(const QString& text, std::uint8_t alpha = 255);

// "RRGGBB", each component times 255 rounded; upper case, or lower case when asked.
QString RGBString(const QColor& color);
QString RGBStringLowercased(const QColor& color, bool lowercase);

// A component times 255, truncated.
std::uint8_t redValue(const QColor& color);
std::uint8_t greenValue(const QColor& color);
std::uint8_t blueValue(const QColor& color);
std::uint8_t alphaValue(const QColor& color);

// True when red, green, blue and alpha are all exactly equal.
bool isEqualToColor(const QColor& color, const QColor& other);

} // namespace TRColor
