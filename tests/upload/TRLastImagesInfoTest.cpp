/*
 * Checks the upload history, a text file with one line of six fields per upload, joined by "::::"
 * and newest first. Records are built as TRLastUpload objects, added through TRLastImagesInfo and
 * read back as raw lines, so the stored format itself is under test. The cases cover texts that
 * could break the format, thumbnails named after the record's time, additions from several threads
 * at once, and writes that fail.
 */
#include "upload/TRLastImagesInfo.h"

#include "UploadTestKit.h"
#include "support/QtPrinters.h"
#include "upload/TRLastUpload.h"

#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

using namespace tavrilen::test;

namespace {

class LastImagesInfoTest : public ::testing::Test {
protected:
    // The default time ends in .25, which a double holds exactly, so its six printed decimals are
    // sure to be 250000.
    TRLastUpload record(const QString& title, const QString& url, int type = TRLastUpload::Image,
                        double time = 1700000000.25)
    {
        TRLastUpload item;
        item.setTitle(title);
        item.setUrl(url);
        item.setType(type);
        item.setTime(time);
        item.setPreviewSource(QStringLiteral("Tavrilen"));
        return item;
    }
    static QByteArray historyRead(const QString& path)
    {
        // A file that cannot be opened reads as empty, so a missing history and an empty one look
        // the same here.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The kit comes first because the history is built from its folder and its log, and members
    // are made in the order of their declaration.
    UploadTestKit kit;
    TRLastImagesInfo history{kit.environment.thumbsDir, *kit.log};
};

TEST_F(LastImagesInfoTest, LinesAreWrittenNewestFirstInTheirFormat)
{
    // Before the first addition the count is -1, not 0.
    EXPECT_EQ(history.amountOfSavedObjects(), -1);
    ASSERT_TRUE(history.addItem(record("Shot: the sea.png", "https://tavrilen.test/file/f1")));
    EXPECT_EQ(kit.historyLines(), QStringList{"(null)::::1700000000.250000::::Shot- the sea.png::::"
                                              "https://tavrilen.test/file/f1::::image::::Tavrilen"});
    // An empty title is written as "The Nameless One", and an absent preview source as "(null)",
    // so no field is left blank.
    ASSERT_TRUE(history.addItem(record("", "https://tavrilen.test/file/f2", TRLastUpload::File)));
    TRLastUpload nameless = record("notes.txt", "https://tavrilen.test/file/f3", TRLastUpload::File);
    nameless.setPreviewSource(std::nullopt);
    ASSERT_TRUE(history.addItem(nameless));
    EXPECT_EQ(history.amountOfSavedObjects(), 3);
    const QStringList lines = kit.historyLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("::::notes.txt::::https://tavrilen.test/file/f3::::file::::(null)"));
    EXPECT_TRUE(lines[1].contains("::::The Nameless One::::https://tavrilen.test/file/f2::::file::::"));
    EXPECT_TRUE(lines[2].contains("Shot- the sea.png"));
    EXPECT_TRUE(historyRead(history.path()).endsWith('\n'));
}

TEST_F(LastImagesInfoTest, ARecordWithAPreviewSavesItsThumbnailUnderTheTimesName)
{
    UploadTestKit& k = kit;
    const QString png = k.writeFile("p.png", "JPEG bytes that are not a PNG");
    auto object = TRUploadObject::initWithFilepath(png, k.objects);
    ASSERT_TRUE(object);
    object->setPreview("JPEGPREVIEW", "image/jpeg");
    const auto item = TRLastUpload::instanceWithUploadObject(*object, 1700000001.5, k.environment.thumbsDir);
    ASSERT_TRUE(item->previewName() && item->previewPath());
    EXPECT_EQ(*item->previewName(), "1700000001.500000_img");
    EXPECT_EQ(*item->previewPath(), k.environment.thumbsDir + "/1700000001.500000_img.png");
    EXPECT_EQ(historyRead(*item->previewPath()), "JPEGPREVIEW");
    item->setUrl("https://tavrilen.test/file/f9");
    item->setPreviewSource(QStringLiteral("Tavrilen"));
    ASSERT_TRUE(history.addItem(*item));
    const QStringList fields = kit.historyLines().value(0).split("::::");
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0], "1700000001.500000_img");
    // The second field is the bare time and the first is the same text with "_img", so a line
    // leads to its thumbnail only while both print the time with the same six decimals.
    EXPECT_EQ(fields[0], fields[1] + "_img");
}

TEST_F(LastImagesInfoTest, TextsCannotBreakTheLineFormat)
{
    // The title holds three kinds of line break and the address holds a separator as well. Left as
    // they are, they would give several lines, or more than six fields.
    ASSERT_TRUE(history.addItem(record("two\nlines\r\nand\u2028more.png", "https://x.test/a\nb::::c")));
    const QStringList lines = kit.historyLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].split("::::").size(), 6) << lines[0].toStdString();
    EXPECT_EQ(history.amountOfSavedObjects(), 1);
}

// "a:" before "::::" makes five colons, and a split from the left would leave the last one on the
// next field; so a closing colon is written as %3A. A text that holds "::::" has all its colons
// replaced, while ":::" changes only its last and ":a" stays as it is.
TEST_F(LastImagesInfoTest, AColonAtTheEndOfAFieldDoesNotJoinTheSeparator)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"https://x.test/a:", "https://x.test/a%3A"},
        {":::", "::%3A"},
        {"a:::::", "a%3A%3A%3A%3A%3A"},
        {"::::", "%3A%3A%3A%3A"},
        {":a", ":a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRLastUpload item = record("shot.png", QString::fromUtf8(c.text), TRLastUpload::File);
        item.setPreviewSource(QString::fromUtf8(c.text));
        // The last character is the line's newline, which would otherwise cling to the sixth
        // field.
        const QStringList fields = TRLastImagesInfo::lineFor(item).chopped(1).split("::::");
        ASSERT_EQ(fields.size(), 6);
        EXPECT_EQ(fields[3], c.written);
        EXPECT_EQ(fields[4], "file");
        EXPECT_EQ(fields[5], c.written);
    }
}

TEST_F(LastImagesInfoTest, AdditionsFromManyThreadsAreAllKept)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                history.addItem(record(QStringLiteral("t%1-%2.png").arg(t).arg(i),
                                       QStringLiteral("https://x.test/%1/%2").arg(t).arg(i)));
        });
    for (auto& thread : threads)
        thread.join();
    const QStringList lines = kit.historyLines();
    EXPECT_EQ(lines.size(), 200);
    // 8 threads with 25 additions each make 200 different records. The line count alone could hide
    // one lost and one doubled, which the set would show; the field count shows lines mixed into
    // each other.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 200);
    for (const QString& line : lines)
        EXPECT_EQ(line.split("::::").size(), 6);
}

TEST_F(LastImagesInfoTest, AFailedWriteIsReportedAndLeavesTheHistoryAsItWas)
{
    // A folder cannot be made under /proc even by root, so this half runs before the skip below.
    TRLastImagesInfo nowhere(QStringLiteral("/proc/self/tavrilen-thumbs"), *kit.log);
    EXPECT_FALSE(nowhere.addItem(record("lost.png", "https://x.test/0")));
    ASSERT_FALSE(kit.log->errorLog().isEmpty());
    EXPECT_EQ(kit.log->errorLog().at(0).toObject().value("Name").toString(), "Upload history not written");

    ASSERT_TRUE(history.addItem(record("first.png", "https://x.test/1")));
    const QByteArray before = historyRead(history.path());
    // Root is not held back by folder permissions, so the second write would succeed and the check
    // would mean nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    // Mode 0500 forbids creating, renaming or removing entries in the folder but still allows
    // reading. The check that follows does not end the test when it fails, so the mode is put back
    // either way.
    ASSERT_EQ(::chmod(QFile::encodeName(kit.environment.thumbsDir).constData(), 0500), 0);
    EXPECT_FALSE(history.addItem(record("second.png", "https://x.test/2")));
    ::chmod(QFile::encodeName(kit.environment.thumbsDir).constData(), 0700);
    EXPECT_EQ(historyRead(history.path()), before);
}

} // namespace
