// A reply of an S3 service, read as the bucket list and the upload read it: the
// ListAllMyBucketsResult document and the error documents whose wording steers the upload
// (credentials, signature version, the bucket's region). Whatever the server sends, a bucket
// holds only the keys the list reads, and a region taken from the reply is a region name.
#include "support/FuzzSandbox.h"
#include "upload/services/s3/S3BucketList.h"
#include "upload/services/s3/TRS3Addressing.h"
#include "upload/services/s3/TRS3ErrorReply.h"

using namespace tavrilen::fuzz;

namespace {
void trCheckRegion(const std::optional<QString>& region)
{
    if (region)
        FUZZ_CHECK(TRS3Addressing::isRegionName(*region) && !region->contains(QLatin1Char('.')));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    if (const auto buckets = S3BucketList::parseBuckets(bytes)) {
        FUZZ_CHECK(!bytes.trimmed().isEmpty());
        // Every bucket comes from a Bucket element of its own (an entity may hold markup).
        if (!bytes.contains('&'))
            FUZZ_CHECK(buckets->size() <= bytes.count("Bucket"));
        for (const QVariantMap& bucket : *buckets) {
            for (auto it = bucket.cbegin(); it != bucket.cend(); ++it)
                FUZZ_CHECK(it.key() == QLatin1String("Name") || it.key() == QLatin1String("CreationDate"));
        }
    }

    const QString text = QString::fromUtf8(bytes);
    TRS3ErrorReply::isSignatureMismatch(text);
    TRS3ErrorReply::demandsSignatureV4(text);
    TRS3ErrorReply::isBucketNotValid(text);
    TRS3ErrorReply::isUnknownAccessKey(text);
    TRS3ErrorReply::mustUseSpecifiedEndpoint(text);
    trCheckRegion(TRS3ErrorReply::expectedRegion(text));
    for (const QString& domain : {QStringLiteral("amazonaws.com"), QStringLiteral("example.test"), QString()})
        trCheckRegion(TRS3ErrorReply::endpointRegion(text, domain));
    return 0;
}
