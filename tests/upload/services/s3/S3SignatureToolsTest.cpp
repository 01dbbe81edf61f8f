// Signatures of version 2 and 4 against Amazon's published examples and the program's fixed
// choices of what is signed.
#include "upload/services/s3/S3SignatureTools.h"

#include "support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString accessKey = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString secret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QString emptyHash = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

QDateTime may24()
{
    return QDateTime(QDate(2013, 5, 24), QTime(0, 0), QTimeZone::utc());
}

TEST(S3SignatureTools, VersionFourMatchesAmazonsGetObjectExample)
{
    const S3SignatureTools::Headers headers{{"Host", "examplebucket.s3.amazonaws.com"},
                                            {"Range", "bytes=0-9"},
                                            {"x-amz-content-sha256", emptyHash},
                                            {"x-amz-date", "20130524T000000Z"}};
    EXPECT_EQ(S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "us-east-1", "GET", {}, headers,
                                                          QStringLiteral("test.txt"), may24(), emptyHash),
              QStringLiteral("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
                             "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
                             "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
}

TEST(S3SignatureTools, VersionFourMatchesAmazonsPutObjectExampleWithAnEncodedPath)
{
    const QString payload = QStringLiteral("44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072");
    const S3SignatureTools::Headers headers{{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                                            {"Host", "examplebucket.s3.amazonaws.com"},
                                            {"x-amz-date", "20130524T000000Z"},
                                            {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                                            {"x-amz-content-sha256", payload}};
    const auto header = S3SignatureTools::authV4HeaderWithAccessKey(
        accessKey, secret, "us-east-1", "PUT", {}, headers, QStringLiteral("/test%24file.text"), may24(), payload);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->endsWith("Signature=98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"))
        << header->toStdString();
}

TEST(S3SignatureTools, VersionTwoMatchesAmazonsDeleteExampleWithAnAmzDate)
{
    const S3SignatureTools::Headers headers{{"x-amz-date", "Tue, 27 Mar 2007 21:20:26 +0000"}};
    EXPECT_EQ(S3SignatureTools::authV2HeaderWithAccessKey(accessKey, secret, "DELETE", {}, headers,
                                                          "/johnsmith/photos/puppy.jpg"),
              QStringLiteral("AWS AKIAIOSFODNN7EXAMPLE:R4dJ53KECjStyBO5iTBJZ4XVOaI="));
}

S3SignatureTools::Headers putHeaders()
{
    return {{"Content-Type", "image/png"},
            {"Host", "h"},
            {"x-amz-acl", "public-read"},
            {"x-amz-content-sha256", "H"},
            {"x-amz-date", "D"}};
}

TEST(S3SignatureTools, VersionTwoSignsTheProgramsLinesOnly)
{
    EXPECT_EQ(
        S3SignatureTools::stringToSignV2("PUT", putHeaders(), "/b/k.png"),
        QStringLiteral("PUT\n\nimage/png\n\nx-amz-acl:public-read\nx-amz-content-sha256:H\nx-amz-date:D\n/b/k.png"));
    EXPECT_EQ(S3SignatureTools::stringToSignV2("GET", {{"x-amz-date", "D"}}, "/"),
              QStringLiteral("GET\n\n\n\nx-amz-date:D\n/"));
    // Values are signed exactly as given.
    EXPECT_EQ(S3SignatureTools::stringToSignV2("GET", {{"x-amz-date", " D "}}, "/"),
              QStringLiteral("GET\n\n\n\nx-amz-date: D \n/"));
}

TEST(S3SignatureTools, VersionFourCanonicalRequestIsTheSameWithOrWithoutTheLeadingSlash)
{
    const QString expected = QStringLiteral("PUT\n/b/k.png\n\ncontent-type:image/png\nhost:h\nx-amz-acl:public-read\n"
                                            "x-amz-content-sha256:H\nx-amz-date:D\n\n"
                                            "content-type;host;x-amz-acl;x-amz-content-sha256;x-amz-date\nH");
    EXPECT_EQ(S3SignatureTools::canonicalRequestV4("PUT", putHeaders(), "b/k.png", "H"), expected);
    EXPECT_EQ(S3SignatureTools::canonicalRequestV4("PUT", putHeaders(), "/b/k.png", "H"), expected);
    EXPECT_FALSE(S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "us-east-1", "PUT", {}, putHeaders(),
                                                             std::nullopt, may24(), "H"));
}

TEST(S3SignatureTools, TheQueryIsNeverSigned)
{
    EXPECT_EQ(S3SignatureTools::authV2HeaderWithAccessKey(accessKey, secret, "GET", "a=1", putHeaders(), "/b"),
              S3SignatureTools::authV2HeaderWithAccessKey(accessKey, secret, "GET", {}, putHeaders(), "/b"));
    EXPECT_EQ(S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "eu-west-1", "GET", "a=1", putHeaders(),
                                                          QStringLiteral("/b"), may24(), "H"),
              S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "eu-west-1", "GET", {}, putHeaders(),
                                                          QStringLiteral("/b"), may24(), "H"));
}

TEST(S3SignatureTools, DatesAreGreenwichTimeWhateverTheLocalZone)
{
    // 00:30 three hours east of Greenwich is 21:30 of the day before.
    const QDateTime local(QDate(2024, 3, 10), QTime(0, 30), QTimeZone(3 * 3600));
    EXPECT_EQ(S3SignatureTools::date(local), QStringLiteral("20240309"));
    EXPECT_EQ(S3SignatureTools::dateTime(local), QStringLiteral("20240309T213000Z"));
    // Either side of midnight the scope date, and so the signing key, changes.
    const QDateTime before(QDate(2024, 3, 9), QTime(23, 59, 59), QTimeZone::utc());
    const QDateTime after = before.addSecs(2);
    const auto a = S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "us-east-1", "GET", {},
                                                               {{"x-amz-date", "D"}}, QStringLiteral("/"), before, "H");
    const auto b = S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, "us-east-1", "GET", {},
                                                               {{"x-amz-date", "D"}}, QStringLiteral("/"), after, "H");
    EXPECT_TRUE(a->contains("/20240309/"));
    EXPECT_TRUE(b->contains("/20240310/"));
    EXPECT_NE(a->section("Signature=", 1), b->section("Signature=", 1));
}

} // namespace
