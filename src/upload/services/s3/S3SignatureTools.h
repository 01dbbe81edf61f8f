#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The Authorization header of the program's Amazon S3 requests: REST authentication with
// signature version 2 (HMAC-SHA1) and AWS Signature Version 4. The program signs no query;
// header values are signed exactly as given; the path is signed as it is sent (already
// percent-encoded by the caller). Stateless and reentrant.
class S3SignatureTools {
public:
    // Header name as the caller spells it → value. The map's order (by spelling, code unit by
    // code unit, case-sensitive) is the order in which headers are signed.
    using Headers = QMap<QString, QString>;

    // The moment in Greenwich time with the pattern, in Western digits.
    static QString dateStringFromDate(const QDateTime& moment, const QString& format);
    // "yyyyMMdd".
    static QString date(const QDateTime& moment);
    // "yyyyMMdd'T'HHmmss'Z'", the value of x-amz-date.
    static QString dateTime(const QDateTime& moment);
    static QStringList sortedKeys(const Headers& headers);
    static QStringList lowercaseArray(const QStringList& names);

    // Version 2: "AWS <access key>:<signature>". `path` is the canonical resource ("/" or
    // "/bucket/key"); `query` is not signed. None when the HMAC cannot be computed (the
    // cryptography module is missing: TRCryptoModule::failure()).
    static std::optional<QString> authV2HeaderWithAccessKey(const QString& accessKey, const QString& secret,
                                                            const QString& httpMethod, const QString& query,
                                                            const Headers& headers, const QString& path);
    // The version 2 string to sign.
    static QString stringToSignV2(const QString& httpMethod, const Headers& headers, const QString& path);

    // Version 4: "AWS4-HMAC-SHA256 Credential=…, SignedHeaders=…, Signature=…"; none without a
    // path or when the digests cannot be computed. Every header given is signed.
    static std::optional<QString> authV4HeaderWithAccessKey(const QString& accessKey, const QString& secret,
                                                            const QString& region, const QString& httpMethod,
                                                            const QString& query, const Headers& headers,
                                                            const std::optional<QString>& path,
                                                            const QDateTime& dateTime, const QString& payloadHash);
    // The version 4 canonical request.
    static QString canonicalRequestV4(const QString& httpMethod, const Headers& headers, const QString& path,
                                      const QString& payloadHash);
};
