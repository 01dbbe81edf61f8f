#include "upload/services/s3/TRS3ErrorReply.h"

#include "upload/services/s3/TRS3Addressing.h"

#include <QStringList>

namespace {
std::optional<QString> validRegion(const QString& region)
{
    if (!TRS3Addressing::isRegionName(region))
        return std::nullopt;
    return region;
}
} // namespace

bool TRS3ErrorReply::isSignatureMismatch(const QString& text)
{
    // Servers other than Amazon's (radosgw, MinIO) give the code without Amazon's wording.
    return text.contains(QLatin1String("The request signature we calculated does not match the signature you provided"))
           || text.contains(QLatin1String("<Code>SignatureDoesNotMatch</Code>"));
}

bool TRS3ErrorReply::demandsSignatureV4(const QString& text)
{
    return text.contains(QLatin1String("AWS4-HMAC-SHA256"));
}

bool TRS3ErrorReply::isBucketNotValid(const QString& text)
{
    return text.contains(QLatin1String("The specified bucket is not valid"));
}

bool TRS3ErrorReply::isUnknownAccessKey(const QString& text)
{
    return text.contains(QLatin1String("The AWS Access Key Id you provided does not exist in our records."))
           || text.contains(QLatin1String("<Code>InvalidAccessKeyId</Code>"));
}

std::optional<QString> TRS3ErrorReply::expectedRegion(const QString& text)
{
    if (!text.contains(QLatin1String("The authorization header is malformed; the region")))
        return std::nullopt;
    const QStringList parts = text.split(QStringLiteral("expecting "));
    if (parts.size() != 2)
        return std::nullopt;
    const QStringList quoted = parts[1].split(QLatin1Char('\''));
    if (quoted.size() < 3)
        return std::nullopt;
    return validRegion(quoted[1]);
}

std::optional<QString> TRS3ErrorReply::endpointRegion(const QString& text, const QString& domain)
{
    if (!text.contains(QLatin1String("specified endpoint")))
        return std::nullopt;
    const qsizetype open = text.indexOf(QLatin1String("<Endpoint>"));
    if (open < 0)
        return std::nullopt;
    const qsizetype start = open + int(qstrlen("<Endpoint>"));
    const qsizetype close = text.indexOf(QLatin1String("</Endpoint>"), start);
    if (close < 0)
        return std::nullopt;
    const QStringList pieces = text.mid(start, close - start).split(QStringLiteral(".s3."));
    if (pieces.size() < 2)
        return std::nullopt;
    QString region = pieces[1];
    region.remove(QLatin1Char('.') + domain);
    // A host without a region label leaves the domain itself: no region.
    if (region == domain)
        return std::nullopt;
    return validRegion(region);
}

bool TRS3ErrorReply::mustUseSpecifiedEndpoint(const QString& text)
{
    return text.contains(QLatin1String("The bucket you are attempting to access must be addressed using the specified "
                                       "endpoint. Please send all future requests to this endpoint."));
}
