#pragma once

#include <QString>

#include <optional>

// What an Amazon S3 error document asks of the client, read from its text as the service
// words it: credentials, signature version 4, or the bucket's region. Regions found are only
// taken when they look like region names ([a-z0-9-]+).
namespace TRS3ErrorReply {

bool isSignatureMismatch(const QString& text);
bool demandsSignatureV4(const QString& text);
bool isBucketNotValid(const QString& text);
bool isUnknownAccessKey(const QString& text);
// "The authorization header is malformed; the region 'x' is wrong; expecting 'y'": y.
std::optional<QString> expectedRegion(const QString& text);
// "<Endpoint>bucket.s3.REGION.DOMAIN</Endpoint>" with "specified endpoint": REGION, with
// ".DOMAIN" removed (the domain of the service's endpoint).
std::optional<QString> endpointRegion(const QString& text, const QString& domain);
// The long "must be addressed using the specified endpoint" message.
bool mustUseSpecifiedEndpoint(const QString& text);

} // namespace TRS3ErrorReply
