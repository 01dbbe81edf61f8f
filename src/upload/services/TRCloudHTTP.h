#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;
struct TRUploadEnvironment;

// What the cloud services' requests share: the program's User-Agent, no cookies, the
// environment's time-out for a request that moves nothing, the token in a header of the given
// form, and the reading of their JSON replies and error bodies.
namespace TRCloudHTTP {

// Fields as a query or form text: keys and values percent-encoded (only unreserved characters
// stay), joined with "=" and "&".
QString formText(const QList<QPair<QString, QString>>& fields);
// The PKCE code challenge of a verifier (S256: SHA-256, base64url without padding).
QString codeChallenge(const QString& verifier);
// The address with the fields as its query.
QUrl withQuery(QUrl url, const QList<QPair<QString, QString>>& fields);
// A request to the address; authorization is the whole "Authorization" value (empty: none).
QNetworkRequest request(const TRUploadEnvironment& environment, const QUrl& url, const QByteArray& authorization = {});
// The reply's HTTP status (0 when none arrived).
int status(QNetworkReply* reply);
// The body as a JSON object; none when it is not one.
std::optional<QJsonObject> object(const QByteArray& body);
// What went wrong, for the user and the log: the service's own message when its error body
// has one, else the status, else the connection's error. Never holds the request's query.
QString failureText(QNetworkReply* reply, const QByteArray& body);

} // namespace TRCloudHTTP
