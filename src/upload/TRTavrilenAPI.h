#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

class TREndpoints;

// How the maker's web API is spoken: every request is a POST whose parameters are one JSON
// object (pretty-printed UTF-8, the access token under "access_token"), sent as the form field
// or multipart field "query"; every reply is a JSON object whose "result" says whether it
// succeeded, with "error" (an integer code) and "error_description" beside it on failure.
namespace TRTavrilenAPI {

// The domain of the API's own errors.
inline const QString errorDomain = QStringLiteral("Tavrilen JSON server error");
// The code of a refused access token.
constexpr int tokenRefusedCode = 103;

// The API's base address joined with the endpoint path ("rpc/file/create").
QUrl endpoint(const TREndpoints& endpoints, const QString& path);
// The parameters as the "query" field carries them.
QByteArray queryText(const QJsonObject& parameters);
// The reply as an object; nothing for a body that is not a JSON object.
std::optional<QJsonObject> parseReply(const QByteArray& body, TRError* error = nullptr);
// True when the reply's "result" is true.
bool succeeded(const QJsonObject& reply);
// A number or numeric text as the API's integers are read; 0 for anything else.
qint64 integerValue(const QJsonValue& value);

// An error of the API's domain with the code and the text under "description".
TRError errorWithTavrilenJSONCode(qint64 code, const QString& description);
// The same from a reply's "error" and "error_description".
TRError errorWithTavrilenDictionary(const QJsonObject& reply);

} // namespace TRTavrilenAPI
