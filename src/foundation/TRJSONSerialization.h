#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// The program's JSON reader and writer. A document's top level is an object or an array
// unless FragmentsAllowed is given. Failures answer nothing and, when asked, an error in the
// domain errorDomain: ReadCorrupt for text that is not JSON (an empty text included), with the
// byte offset in userInfo "offset"; WriteInvalid for a value JSON cannot hold (undefined, a
// number that is not finite, a bare value at the top level without FragmentsAllowed).
// Object keys are always written in sorted order.
class TRJSONSerialization {
public:
    enum Option : unsigned {
        // Reading: accepted for callers that ask for mutable results; results are always values.
        MutableContainers = 1,
        // Writing: indented output, one member per line.
        PrettyPrinted = 1,
        // Reading and writing: a top level that is not an object or an array.
        FragmentsAllowed = 4,
    };

    static inline const QString errorDomain = QStringLiteral("TRJSONSerialization");
    enum ErrorCode { ReadCorrupt = 3840, WriteInvalid = 3852 };

    static std::optional<QJsonValue> JSONObjectWithData(const QByteArray& data, unsigned options = 0,
                                                        TRError* error = nullptr);
    // The text's UTF-8 bytes, read as above.
    static std::optional<QJsonValue> JSONObjectWithString(const QString& text, unsigned options = 0,
                                                          TRError* error = nullptr);

    static std::optional<QByteArray> dataWithJSONObject(const QJsonValue& object, unsigned options = 0,
                                                        TRError* error = nullptr);
    static std::optional<QByteArray> dataWithJSONObject(const QJsonObject& object, unsigned options = 0,
                                                        TRError* error = nullptr);
    static std::optional<QByteArray> dataWithJSONObject(const QJsonArray& object, unsigned options = 0,
                                                        TRError* error = nullptr);
    static std::optional<QByteArray> dataWithJSONObject(const QJsonDocument& object, unsigned options = 0,
                                                        TRError* error = nullptr);
    // Maps, lists, strings, numbers, booleans and null as Qt converts them to JSON (which turns
    // a number that is not finite into null).
    static std::optional<QByteArray> dataWithJSONObject(const QVariant& object, unsigned options = 0,
                                                        TRError* error = nullptr);

    // The same output as UTF-8 text.
    static std::optional<QString> stringWithJSONObject(const QJsonValue& object, unsigned options = 0,
                                                       TRError* error = nullptr);
    static std::optional<QString> stringWithJSONObject(const QJsonObject& object, unsigned options = 0,
                                                       TRError* error = nullptr);
    static std::optional<QString> stringWithJSONObject(const QJsonArray& object, unsigned options = 0,
                                                       TRError* error = nullptr);
    static std::optional<QString> stringWithJSONObject(const QJsonDocument& object, unsigned options = 0,
                                                       TRError* error = nullptr);
    static std::optional<QString> stringWithJSONObject(const QVariant& object, unsigned options = 0,
                                                       TRError* error = nullptr);
};
