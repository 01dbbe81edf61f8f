#include "foundation/TRJSONSerialization.h"

#include <QJsonParseError>

#include <cmath>

namespace jsonSerializationDetail {

void fail(TRError* error, int code, const QString& description, const QVariantMap& userInfo = {})
{
    if (error)
        *error = TRError{TRJSONSerialization::errorDomain, code, description, userInfo};
}

// The first part of a value that JSON text cannot hold, or an empty text when all is well.
QString unwritablePart(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("an undefined value");
    case QJsonValue::Double:
        return std::isfinite(value.toDouble()) ? QString() : QStringLiteral("a number that is not finite");
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& item : array) {
            const QString bad = unwritablePart(item);
            if (!bad.isEmpty())
                return bad;
        }
        return {};
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString bad = unwritablePart(it.value());
            if (!bad.isEmpty())
                return bad;
        }
        return {};
    }
    default:
        return {};
    }
}

std::optional<QByteArray> write(const QJsonValue& value, unsigned options, TRError* error)
{
    const bool fragments = options & TRJSONSerialization::FragmentsAllowed;
    if (!value.isObject() && !value.isArray() && !fragments) {
        fail(error, TRJSONSerialization::WriteInvalid,
             QStringLiteral("The JSON text must have an object or an array at its top level."));
        return std::nullopt;
    }
    const QString bad = unwritablePart(value);
    if (!bad.isEmpty()) {
        fail(error, TRJSONSerialization::WriteInvalid, QStringLiteral("JSON cannot hold %1.").arg(bad));
        return std::nullopt;
    }
    const auto format
        = (options & TRJSONSerialization::PrettyPrinted) ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    // A bare value: written as the only member of an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QString> asText(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

} // namespace jsonSerializationDetail

std::optional<QJsonValue> TRJSONSerialization::JSONObjectWithData(const QByteArray& data, unsigned options,
                                                                  TRError* error)
{
    using namespace jsonSerializationDetail;
    const bool fragments = options & FragmentsAllowed;
    // Qt reads only objects and arrays at the top level; a bare value is read as the only
    // member of an array around it.
    const QByteArray text = fragments ? '[' + data + ']' : data;
    const qsizetype shift = fragments ? 1 : 0;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const qsizetype offset = qBound<qsizetype>(0, parseError.offset - shift, data.size());
        fail(error, ReadCorrupt,
             QStringLiteral("The data is not valid JSON: %1 (at byte %2).").arg(parseError.errorString()).arg(offset),
             {{QStringLiteral("offset"), QVariant::fromValue<qint64>(offset)}});
        return std::nullopt;
    }
    if (!fragments)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1) {
        // Nothing at all, or several values separated by commas.
        fail(error, ReadCorrupt, QStringLiteral("The data is not valid JSON: it holds %1 values.").arg(wrapper.size()),
             {{QStringLiteral("offset"), QVariant::fromValue<qint64>(0)}});
        return std::nullopt;
    }
    return wrapper.first();
}

std::optional<QJsonValue> TRJSONSerialization::JSONObjectWithString(const QString& text, unsigned options,
                                                                    TRError* error)
{
    return JSONObjectWithData(text.toUtf8(), options, error);
}

std::optional<QByteArray> TRJSONSerialization::dataWithJSONObject(const QJsonValue& object, unsigned options,
                                                                  TRError* error)
{
    return jsonSerializationDetail::write(object, options, error);
}

std::optional<QByteArray> TRJSONSerialization::dataWithJSONObject(const QJsonObject& object, unsigned options,
                                                                  TRError* error)
{
    return jsonSerializationDetail::write(QJsonValue(object), options, error);
}

std::optional<QByteArray> TRJSONSerialization::dataWithJSONObject(const QJsonArray& object, unsigned options,
                                                                  TRError* error)
{
    return jsonSerializationDetail::write(QJsonValue(object), options, error);
}

std::optional<QByteArray> TRJSONSerialization::dataWithJSONObject(const QJsonDocument& object, unsigned options,
                                                                  TRError* error)
{
    QJsonValue value(QJsonValue::Undefined);
    if (object.isObject())
        value = object.object();
    else if (object.isArray())
        value = object.array();
    return jsonSerializationDetail::write(value, options, error);
}

std::optional<QByteArray> TRJSONSerialization::dataWithJSONObject(const QVariant& object, unsigned options,
                                                                  TRError* error)
{
    return jsonSerializationDetail::write(QJsonValue::fromVariant(object), options, error);
}

std::optional<QString> TRJSONSerialization::stringWithJSONObject(const QJsonValue& object, unsigned options,
                                                                 TRError* error)
{
    return jsonSerializationDetail::asText(dataWithJSONObject(object, options, error));
}

std::optional<QString> TRJSONSerialization::stringWithJSONObject(const QJsonObject& object, unsigned options,
                                                                 TRError* error)
{
    return jsonSerializationDetail::asText(dataWithJSONObject(object, options, error));
}

std::optional<QString> TRJSONSerialization::stringWithJSONObject(const QJsonArray& object, unsigned options,
                                                                 TRError* error)
{
    return jsonSerializationDetail::asText(dataWithJSONObject(object, options, error));
}

std::optional<QString> TRJSONSerialization::stringWithJSONObject(const QJsonDocument& object, unsigned options,
                                                                 TRError* error)
{
    return jsonSerializationDetail::asText(dataWithJSONObject(object, options, error));
}

std::optional<QString> TRJSONSerialization::stringWithJSONObject(const QVariant& object, unsigned options,
                                                                 TRError* error)
{
    return jsonSerializationDetail::asText(dataWithJSONObject(object, options, error));
}
