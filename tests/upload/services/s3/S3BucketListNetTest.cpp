// The bucket list from radosgw.
#include "S3TestServer.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/UploadTestKit.h"
#include "upload/services/s3/S3BucketList.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

TEST(S3BucketListFromServer, ListsTheOwnersBucketsWithTheirCreationDates)
{
    UploadTestKit kit;
    QString why;
    const auto server = S3TestServer::make(kit, &why);
    if (!server)
        GTEST_SKIP() << why.toStdString();
    const QString first = server->makeBucket("listed");
    const QString second = server->makeBucket("listed");
    server->configure(first, true, true);
    std::optional<QList<QVariantMap>> found;
    bool failed = false;
    S3BucketList lister(
        kit.environment, [&](S3BucketList&, const QList<QVariantMap>& buckets) { found = buckets; },
        [&](S3BucketList&, const std::optional<QByteArray>&, const std::optional<TRError>&) { failed = true; });
    lister.start();
    ASSERT_TRUE(waitUntil([&] { return found || failed; }, 15000));
    ASSERT_TRUE(found);
    QStringList names;
    for (const QVariantMap& bucket : *found) {
        names << bucket.value("Name").toString();
        EXPECT_TRUE(bucket.value("CreationDate").toString().startsWith("20"))
            << bucket.value("CreationDate").toString().toStdString();
    }
    EXPECT_TRUE(names.contains(first) && names.contains(second)) << names.join(' ').toStdString();
    EXPECT_FALSE(lister.isActive());

    kit.settings->accounts()->s3()->setSecretKey(QStringLiteral("wrong-secret"));
    found.reset();
    lister.start();
    ASSERT_TRUE(waitUntil([&] { return found || failed; }, 15000));
    EXPECT_TRUE(failed);
}

TEST(S3BucketListParsing, KeepsDocumentOrderAndOnlyTheElementsGiven)
{
    const auto three
        = S3BucketList::parseBuckets("<ListAllMyBucketsResult><Owner><Name>not a bucket</Name></Owner><Buckets>"
                                     "<Bucket><Name>a</Name><CreationDate>1</CreationDate></Bucket>"
                                     "<Bucket><Name>b&amp;c</Name></Bucket>"
                                     "<Bucket><Name><![CDATA[d]]>e</Name><CreationDate>3</CreationDate></Bucket></"
                                     "Buckets></ListAllMyBucketsResult>");
    ASSERT_TRUE(three);
    ASSERT_EQ(three->size(), 3);
    EXPECT_EQ(three->at(0), (QVariantMap{{"Name", "a"}, {"CreationDate", "1"}}));
    EXPECT_EQ(three->at(1), (QVariantMap{{"Name", "b&c"}}));
    EXPECT_EQ(three->at(2).value("Name"), "de");
    EXPECT_FALSE(S3BucketList::parseBuckets(""));
    EXPECT_FALSE(S3BucketList::parseBuckets("<a><b></a>"));
}

} // namespace

} // namespace tavrilen::test
