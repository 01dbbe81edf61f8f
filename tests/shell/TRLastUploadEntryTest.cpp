#include "shell/TRLastUploadEntry.h"

#include <gtest/gtest.h>

namespace {

// A damaged history line with a time no date can hold: the menu showed its date by turning the
// seconds into milliseconds of a 64-bit integer, which is undefined for such numbers.
TEST(LastUploadEntryTest, ATimeNoDateCanHoldCountsAsNone)
{
    for (const char* time : {"1e300", "-1e300", "nan", "inf", "-inf", "9.3e15"}) {
        const auto entry = TRLastUploadEntry::fromLine(
            QStringLiteral("(null)::::%1::::Title::::https://x.test/1::::PNG").arg(QLatin1String(time)));
        ASSERT_TRUE(entry) << time;
        EXPECT_EQ(entry->timeOfUpload, 0) << time;
        EXPECT_FALSE(entry->dateLine(0).isEmpty()) << time;
    }
    const auto kept = TRLastUploadEntry::fromLine("(null)::::1700000000.5::::Title::::https://x.test/1::::PNG");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->timeOfUpload, 1700000000.5);
}

TEST(LastUploadEntryTest, AThumbnailNameIsAFileInTheFolderWhateverItStartsWith)
{
    const auto entry = TRLastUploadEntry::fromLine(":icons::::1700000000::::Title::::https://x.test/1::::PNG");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->thumbnailPath("/home/u/thumbs"), "/home/u/thumbs/:icons.png");
    EXPECT_EQ(entry->thumbnailPath("/home/u/thumbs/"), "/home/u/thumbs/:icons.png");
}

} // namespace
