#include "upload/services/s3/S3SignatureTools.h"

#include "foundation/DataHelpers.h"
#include "foundation/StringHelpers.h"

#include <QLocale>
#include <QTimeZone>

namespace {
const QString trS3Algorithm = QStringLiteral("AWS4-HMAC-SHA256");
} // namespace

QString S3SignatureTools::dateStringFromDate(const QDateTime& moment, const QString& format)
{
    return QLocale::c().toString(moment.toUTC(), format);
}

QString S3SignatureTools::date(const QDateTime& moment)
{
    return dateStringFromDate(moment, QStringLiteral("yyyyMMdd"));
}

QString S3SignatureTools::dateTime(const QDateTime& moment)
{
    return dateStringFromDate(moment, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QStringList S3SignatureTools::sortedKeys(const Headers& headers)
{
    // QMap keeps its keys ordered by QString's operator<: UTF-16 code units, case-sensitive.
    return headers.keys();
}

QStringList S3SignatureTools::lowercaseArray(const QStringList& names)
{
    QStringList lower;
    lower.reserve(names.size());
    for (const QString& name : names)
        lower << name.toLower();
    return lower;
}

QString S3SignatureTools::stringToSignV2(const QString& httpMethod, const Headers& headers, const QString& path)
{
    QString text = httpMethod + QLatin1Char('\n');
    text += QLatin1Char('\n'); // Content-MD5
    text += headers.value(QStringLiteral("Content-Type")) + QLatin1Char('\n');
    text += QLatin1Char('\n'); // Date: the date travels in x-amz-date
    const QStringList names = sortedKeys(headers);
    const QStringList lower = lowercaseArray(names);
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1String("Content-Type") || names[i] == QLatin1String("Host"))
            continue;
        text += QStringLiteral("%1:%2\n").arg(lower[i], headers.value(names[i]));
    }
    return text + path;
}

std::optional<QString> S3SignatureTools::authV2HeaderWithAccessKey(const QString& accessKey, const QString& secret,
                                                                   const QString& httpMethod, const QString& query,
                                                                   const Headers& headers, const QString& path)
{
    Q_UNUSED(query);
    const QString signature
        = TRString::hmacSha1Base64String(stringToSignV2(httpMethod, headers, path), secret.toUtf8());
    // An HMAC is never empty: an empty one was not computed, and must not go out as a signature.
    if (signature.isEmpty())
        return std::nullopt;
    return QStringLiteral("AWS %1:%2").arg(accessKey, signature);
}

QString S3SignatureTools::canonicalRequestV4(const QString& httpMethod, const Headers& headers, const QString& path,
                                             const QString& payloadHash)
{
    const QString uri = TRString::stringByAppendingURLComponent(QStringLiteral("/"), path);
    QString text = httpMethod + QLatin1Char('\n') + (uri.isEmpty() ? QStringLiteral("/") : uri) + QLatin1Char('\n');
    text += QLatin1Char('\n'); // no query is signed
    const QStringList names = sortedKeys(headers);
    const QStringList lower = lowercaseArray(names);
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("%1:%2\n").arg(lower[i], headers.value(names[i]));
    text += QLatin1Char('\n');
    text += lower.join(QLatin1Char(';')) + QLatin1Char('\n');
    return text + payloadHash;
}

std::optional<QString> S3SignatureTools::authV4HeaderWithAccessKey(const QString& accessKey, const QString& secret,
                                                                   const QString& region, const QString& httpMethod,
                                                                   const QString& query, const Headers& headers,
                                                                   const std::optional<QString>& path,
                                                                   const QDateTime& moment, const QString& payloadHash)
{
    Q_UNUSED(query);
    if (!path)
        return std::nullopt;
    const QString canonical = canonicalRequestV4(httpMethod, headers, *path, payloadHash);
    const QString day = date(moment);
    const QString scope = QStringLiteral("%1/%2/s3/aws4_request").arg(day, region);
    const QString canonicalHash = TRString::sha256Hex(canonical);
    const QString toSign = QStringLiteral("%1\n%2\n%3\n%4").arg(trS3Algorithm, dateTime(moment), scope, canonicalHash);
    // Digests and HMACs are never empty: an empty one was not computed, and a key derived from
    // it would still give a signature, a wrong one.
    bool computed = !canonicalHash.isEmpty();
    const auto derive = [&computed](const QByteArray& data, const QByteArray& key) {
        const QByteArray derived = TRData::hmacSha256(data, key);
        computed = computed && !derived.isEmpty();
        return derived;
    };
    QByteArray key = derive(day.toUtf8(), (QStringLiteral("AWS4") + secret).toUtf8());
    key = derive(region.toUtf8(), key);
    key = derive(QByteArrayLiteral("s3"), key);
    key = derive(QByteArrayLiteral("aws4_request"), key);
    const QString signature = TRData::hmacSha256HexString(toSign.toUtf8(), key);
    if (!computed || signature.isEmpty())
        return std::nullopt;
    const QString signedHeaders = lowercaseArray(sortedKeys(headers)).join(QLatin1Char(';'));
    return QStringLiteral("%1 Credential=%2/%3, SignedHeaders=%4, Signature=%5")
        .arg(trS3Algorithm, accessKey, scope, signedHeaders, signature);
}
