// Where an S3 upload goes and what is signed, and what an error document asks for.
#include "upload/services/s3/TRS3Addressing.h"

#include "support/QtPrinters.h"
#include "upload/services/s3/TRS3ErrorReply.h"

#include <gtest/gtest.h>

namespace {

const QUrl amazon(QStringLiteral("https://s3.amazonaws.com"));

TEST(TRS3Addressing, StyleHostPathAndSigningRegionFollowTheAccount)
{
    struct Case {
        const char* name;
        TRS3Addressing::Account account;
        QString url;
        QString path;
        QString resourceV2;
        QString region;
    };
    const Case cases[] = {
        {"v4 https is path style on the region's endpoint",
         {"b", "/", true, true, QStringLiteral("eu-central-1")},
         "https://s3-eu-central-1.amazonaws.com/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "eu-central-1"},
        {"us-east-1 is the global endpoint",
         {"b", "/", true, true, QStringLiteral("us-east-1")},
         "https://s3.amazonaws.com/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "us-east-1"},
        {"a region outside the table goes to eu-west-3",
         {"b", "/", true, true, QStringLiteral("eu-north-1")},
         "https://s3-eu-west-3.amazonaws.com/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "eu-west-3"},
        {"http is the bucket's virtual host, signed for the account's region",
         {"b", "/", false, true, QStringLiteral("eu-north-1")},
         "http://b.s3.amazonaws.com/Snimok_ekrana.png",
         "/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "eu-north-1"},
        {"v2 https is the virtual host",
         {"b", "/", true, false, std::nullopt},
         "https://b.s3.amazonaws.com/Snimok_ekrana.png",
         "/Snimok_ekrana.png",
         "/b/Snimok_ekrana.png",
         "us-west-1"},
        {"a dotted bucket over https is path style",
         {"my.b", "", true, false, std::nullopt},
         "https://s3-us-west-1.amazonaws.com/my.b/Snimok_ekrana.png",
         "/my.b/Snimok_ekrana.png",
         "/my.b/Snimok_ekrana.png",
         "us-west-1"},
        {"each folder segment is encoded once",
         {"b", "/a b/ü%/", true, true, QStringLiteral("us-east-1")},
         "https://s3.amazonaws.com/b/a%20b/%C3%BC%25/Snimok_ekrana.png",
         "/b/a%20b/%C3%BC%25/Snimok_ekrana.png",
         "/b/a%20b/%C3%BC%25/Snimok_ekrana.png",
         "us-east-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = TRS3Addressing::target(c.account, amazon, QStringLiteral("Snimok_ekrana.png"));
        EXPECT_EQ(target.url.toString(QUrl::FullyEncoded), c.url);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.resourceV2, c.resourceV2);
        EXPECT_EQ(target.signingRegion, c.region);
        EXPECT_EQ(target.host, target.url.host());
    }
}

TEST(TRS3ErrorReply, TheExpectedRegionIsTakenOnlyWhenItIsARegionName)
{
    EXPECT_EQ(TRS3ErrorReply::expectedRegion(
                  "<Message>The authorization header is malformed; the region 'us-west-1' is wrong; expecting "
                  "'eu-west-1'</Message>"),
              QStringLiteral("eu-west-1"));
    EXPECT_FALSE(TRS3ErrorReply::expectedRegion(
        "The authorization header is malformed; the region 'us-west-1' is wrong; expecting 'evil.example/x'"));
    EXPECT_FALSE(TRS3ErrorReply::expectedRegion("The authorization header is malformed; the region"));
}

TEST(TRS3ErrorReply, TheEndpointGivesARegionOnlyWithItsDottedLabel)
{
    const QString tail = QStringLiteral(" must be addressed using the specified endpoint");
    EXPECT_EQ(
        TRS3ErrorReply::endpointRegion("<Endpoint>b.s3.eu-west-2.amazonaws.com</Endpoint>" + tail, "amazonaws.com"),
        QStringLiteral("eu-west-2"));
    EXPECT_FALSE(
        TRS3ErrorReply::endpointRegion("<Endpoint>b.s3-eu-west-2.amazonaws.com</Endpoint>" + tail, "amazonaws.com"));
    EXPECT_FALSE(TRS3ErrorReply::endpointRegion("<Endpoint>b.s3.amazonaws.com</Endpoint>" + tail, "amazonaws.com"));
    EXPECT_FALSE(TRS3ErrorReply::endpointRegion("<Endpoint>b.s3.x y.amazonaws.com</Endpoint>" + tail, "amazonaws.com"));
}

TEST(TRS3ErrorReply, ServersThatOnlyGiveTheCodeAreUnderstood)
{
    EXPECT_TRUE(TRS3ErrorReply::isSignatureMismatch("<Error><Code>SignatureDoesNotMatch</Code></Error>"));
    EXPECT_TRUE(TRS3ErrorReply::isUnknownAccessKey("<Error><Code>InvalidAccessKeyId</Code></Error>"));
    EXPECT_FALSE(TRS3ErrorReply::isSignatureMismatch("<Error><Code>NoSuchBucket</Code></Error>"));
}

} // namespace
