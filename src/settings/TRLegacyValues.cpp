#include "settings/TRLegacyValues.h"

#include <QRegularExpression>

#include <limits>

namespace TRLegacyValues {

qint32 integer(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?)(\\d+)"));
    const auto match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    const bool negative = match.captured(1) == QLatin1String("-");
    qint64 value = 0;
    for (const QChar c : match.capturedView(2)) {
        value = value * 10 + c.digitValue();
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            break; // held at the limit below
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

bool flag(const QString& text)
{
    return integer(text) == 1;
}

std::uint8_t lowByte(const QString& text)
{
    return static_cast<std::uint8_t>(static_cast<quint32>(integer(text)) & 0xFFu);
}

double decimal(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto match = leading.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = match.captured(0).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QStringList fields(const QString& line, const QString& separator)
{
    const QStringList parts = line.split(QStringLiteral("::"));
    if (parts.size() < 2)
        return {};
    return parts.at(1).split(separator);
}

std::optional<QRectF> rect(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    QList<double> numbers;
    for (auto it = number.globalMatch(text); it.hasNext() && numbers.size() < 4;)
        numbers << it.next().captured(0).toDouble();
    if (numbers.size() < 4)
        return std::nullopt;
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace TRLegacyValues
