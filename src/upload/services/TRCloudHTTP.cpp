#include "upload/services/TRCloudHTTP.h"

#include "upload/TRHTTPRequest.h"
#include "upload/TRUploadEnvironment.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>

namespace TRCloudHTTP {

QString formText(const QList<QPair<QString, QString>>& fields)
{
    QStringList pairs;
    for (const auto& [key, value] : fields)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join(QLatin1Char('&'));
}

QString codeChallenge(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl withQuery(QUrl url, const QList<QPair<QString, QString>>& fields)
{
    url.setQuery(formText(fields));
    return url;
}

QNetworkRequest request(const TRUploadEnvironment& environment, const QUrl& url, const QByteArray& authorization)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, TRHTTPRequest::userAgent());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(environment.requestTimeout.count()));
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    return request;
}

int status(QNetworkReply* reply)
{
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

std::optional<QJsonObject> object(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString failureText(QNetworkReply* reply, const QByteArray& body)
{
    const int code = status(reply);
    if (const auto json = object(body)) {
        // Google: {"error": {"code", "message"}} or {"error": "invalid_grant", "error_description"};
        // Yandex: {"error": "DiskNotFoundError", "message", "description"}.
        const QJsonValue error = json->value(QStringLiteral("error"));
        QString text = error.toObject().value(QStringLiteral("message")).toString();
        if (text.isEmpty())
            text = json->value(QStringLiteral("message")).toString();
        if (text.isEmpty())
            text = json->value(QStringLiteral("error_description")).toString();
        if (text.isEmpty())
            text = json->value(QStringLiteral("description")).toString();
        if (text.isEmpty())
            text = error.toString();
        if (!text.isEmpty())
            return code ? QStringLiteral("%1 (HTTP %2)").arg(text).arg(code) : text;
    }
    if (code)
        return QStringLiteral("HTTP %1").arg(code);
    if (!reply)
        return body.isEmpty() ? QStringLiteral("No reply") : QString::fromUtf8(body);
    return TRHTTPRequest::withoutSecrets(reply->errorString(), reply->url());
}

} // namespace TRCloudHTTP
