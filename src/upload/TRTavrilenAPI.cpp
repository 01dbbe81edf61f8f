#include "upload/TRTavrilenAPI.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRJSONSerialization.h"

#include <cmath>
#include <limits>

namespace TRTavrilenAPI {

QUrl endpoint(const TREndpoints& endpoints, const QString& path)
{
    return endpoints.url(TREndpoints::makerApi, path);
}

QByteArray queryText(const QJsonObject& parameters)
{
    return TRJSONSerialization::dataWithJSONObject(parameters, TRJSONSerialization::PrettyPrinted)
        .value_or(QByteArray("{}"));
}

std::optional<QJsonObject> parseReply(const QByteArray& body, TRError* error)
{
    const auto value = TRJSONSerialization::JSONObjectWithData(body, TRJSONSerialization::FragmentsAllowed, error);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        if (error)
            *error = TRError{TRJSONSerialization::errorDomain,
                             TRJSONSerialization::ReadCorrupt,
                             QStringLiteral("The reply is not a JSON object"),
                             {}};
        return std::nullopt;
    }
    return value->toObject();
}

bool succeeded(const QJsonObject& reply)
{
    const QJsonValue result = reply.value(QStringLiteral("result"));
    return result.isBool() ? result.toBool() : integerValue(result) != 0;
}

qint64 integerValue(const QJsonValue& value)
{
    if (value.isDouble()) {
        // JSON numbers have no bound; one beyond qint64 takes the nearest end (the cast alone
        // would be undefined).
        const double number = value.toDouble();
        if (std::isnan(number))
            return 0;
        if (number >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        if (number < -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}

TRError errorWithTavrilenJSONCode(qint64 code, const QString& description)
{
    return TRError{errorDomain, static_cast<int>(code), description, {{QStringLiteral("description"), description}}};
}

TRError errorWithTavrilenDictionary(const QJsonObject& reply)
{
    return errorWithTavrilenJSONCode(integerValue(reply.value(QStringLiteral("error"))),
                                     reply.value(QStringLiteral("error_description")).toVariant().toString());
}

} // namespace TRTavrilenAPI
