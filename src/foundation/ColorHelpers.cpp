#include "foundation/ColorHelpers.h"

#include <QRgba64>

#include <cmath>

namespace TRColor {

namespace {
int colorHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A pair read the way a hexadecimal scanner reads it: leading blanks skipped, then as many
// digits as there are ("8G" reads 8); 0 when nothing reads.
unsigned colorReadPair(const QString& pair)
{
    qsizetype at = 0;
    while (at < pair.size() && pair.at(at).isSpace())
        ++at;
    unsigned value = 0;
    for (; at < pair.size(); ++at) {
        const int digit = colorHexDigit(pair.at(at));
        if (digit < 0)
            break;
        value = value * 16 + unsigned(digit);
    }
    return value & 0xFFu;
}

// Components as stored: 16 bits, 65535 for 1.0. Truncating through integers keeps 128/255
// at 128 where a floating-point product could land just below it.
std::uint8_t colorTruncated(quint16 component)
{
    return static_cast<std::uint8_t>((quint32(component) * 255u) / 65535u);
}

int colorRounded(quint16 component)
{
    return static_cast<int>(std::lround(double(component) * 255.0 / 65535.0));
}
} // namespace

QColor _colorWithRed(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha / 255.0));
}

QColor colorWithAlpha(const QColor& color, std::uint8_t alpha)
{
    return _colorWithRed(redValue(color), greenValue(color), blueValue(color), alpha);
}

QColor colorFromRGBString(const QString& text, std::uint8_t alpha)
{
    if (text.size() < 6)
        return QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f);
    return _colorWithRed(static_cast<std::uint8_t>(colorReadPair(text.mid(0, 2))),
                         static_cast<std::uint8_t>(colorReadPair(text.mid(2, 2))),
                         static_cast<std::uint8_t>(colorReadPair(text.mid(4, 2))), alpha);
}

QString RGBString(const QColor& color)
{
    return RGBStringLowercased(color, false);
}

QString RGBStringLowercased(const QColor& color, bool lowercase)
{
    const QRgba64 rgba = color.toRgb().rgba64();
    const QString text = QStringLiteral("%1%2%3")
                             .arg(colorRounded(rgba.red()), 2, 16, QLatin1Char('0'))
                             .arg(colorRounded(rgba.green()), 2, 16, QLatin1Char('0'))
                             .arg(colorRounded(rgba.blue()), 2, 16, QLatin1Char('0'));
    return lowercase ? text.toLower() : text.toUpper();
}

std::uint8_t redValue(const QColor& color)
{
    return colorTruncated(color.toRgb().rgba64().red());
}

std::uint8_t greenValue(const QColor& color)
{
    return colorTruncated(color.toRgb().rgba64().green());
}

std::uint8_t blueValue(const QColor& color)
{
    return colorTruncated(color.toRgb().rgba64().blue());
}

std::uint8_t alphaValue(const QColor& color)
{
    return colorTruncated(color.toRgb().rgba64().alpha());
}

bool isEqualToColor(const QColor& color, const QColor& other)
{
    return color.toRgb().rgba64() == other.toRgb().rgba64();
}

} // namespace TRColor
