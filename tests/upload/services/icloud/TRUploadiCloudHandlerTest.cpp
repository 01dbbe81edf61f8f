// The synced folder as an upload service: an item handed to service 13 goes through the queue,
// is copied into the chosen sub-folder, and its file link takes the after-upload link step (the
// history, the clipboard, the notification) without ever reaching the shortener; a destination
// that is gone or leads out of the synced folder ends the upload with the reason and writes
// nothing.
#include "upload/services/icloud/TRUploadiCloudHandler.h"

#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct SyncedFolderUploadTest : ::testing::Test {
    UploadTestKit kit;
    std::unique_ptr<TRUploadPipeline> pipeline = kit.makePipeline();
    QString synced = kit.home + "/Sync";

    void SetUp() override
    {
        TRUploadiCloudHandler::registerIn(*pipeline);
        ASSERT_TRUE(QDir().mkpath(synced + "/Shots Here"));
        kit.settings->accounts()->iCloudDrive()->setSyncedFolder(synced);
        kit.settings->accounts()->iCloudDrive()->setPath(QStringLiteral("/Shots%20Here/"));
        // Copy the link, and shorten links: a file's link must not be shortened.
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(true);
    }
    QStringList filesBelow(const QString& folder) const
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SyncedFolderUploadTest, AFileAndBytesAreCopiedIntoTheChosenSubFolderAndTheirLinksTakeTheLinkStep)
{
    const QString source = kit.writeFile("handed.png", "png bytes of the file");
    const auto file = TRUploadObject::initWithFilepath(source, "image/png", 21, kit.objects);
    ASSERT_TRUE(file);
    file->setTitle(QStringLiteral("Shot one"));
    ASSERT_TRUE(pipeline->manager().uploadObject(file, 13));
    const QString copy = synced + "/Shots Here/Shot one.png";
    const QString link = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(waitUntil([&] { return kit.copied.contains(link); }, 10000))
        << kit.copied.join(", ").toStdString() << "; " << kit.logText().toStdString();
    EXPECT_EQ(read(copy), "png bytes of the file");
    EXPECT_TRUE(kit.historyLines().value(0).contains(link)) << kit.historyLines().join("\n").toStdString();
    ASSERT_EQ(kit.notices.count("success"), 1);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_EQ(file->service(), 13);
    // The copy is not an error of any kind, and no request left for the shortener.
    EXPECT_FALSE(kit.logText().contains("Link not opened")) << kit.logText().toStdString();
    EXPECT_FALSE(kit.logText().contains("shorten")) << kit.logText().toStdString();

    // An item made of bytes (an image in memory) is written under its name; a file of that name
    // is replaced.
    QImage pixels(30, 20, QImage::Format_RGB32);
    pixels.fill(Qt::darkRed);
    const auto bytes = TRUploadObject::initWithImage(std::make_shared<TRImage>(pixels), 1, kit.objects);
    ASSERT_TRUE(bytes && bytes->data());
    bytes->setTitle(QStringLiteral("Shot one"));
    ASSERT_TRUE(pipeline->manager().uploadObject(bytes, 13));
    ASSERT_TRUE(waitUntil([&] { return kit.notices.count("success") == 2; }, 10000)) << kit.logText().toStdString();
    EXPECT_EQ(read(copy), *bytes->data());
    EXPECT_EQ(QImage(copy, "PNG").size(), QSize(30, 20));
    EXPECT_EQ(filesBelow(synced), QStringList{copy});
}

TEST_F(SyncedFolderUploadTest, ADestinationThatIsGoneOrLeadsOutEndsTheUploadWithTheReasonAndWritesNothing)
{
    ASSERT_TRUE(QDir().mkpath(kit.home + "/outside"));
    ASSERT_TRUE(QFile::link(kit.home + "/outside", synced + "/Away"));
    const struct {
        QString syncedFolder;
        QString path;
        QString reason;
    } cases[] = {
        {synced, "/../../outside/", "leads out of the synced folder"},
        {synced, "/Away/", "leads out of the synced folder"},
        {kit.home + "/Gone", "/", "is not there"},
    };
    int failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        kit.settings->accounts()->iCloudDrive()->setSyncedFolder(c.syncedFolder);
        kit.settings->accounts()->iCloudDrive()->setPath(c.path);
        const auto item = TRUploadObject::initWithFilepath(kit.writeFile("x.png", "x"), "image/png", 1, kit.objects);
        // A synced folder that has gone is no service at all: the page to choose one opens.
        const bool queued = pipeline->manager().uploadObject(item, 13);
        if (c.syncedFolder != synced) {
            EXPECT_FALSE(queued);
            EXPECT_EQ(kit.preferences.services.value(0), 13);
            continue;
        }
        ASSERT_TRUE(queued);
        ++failures;
        ASSERT_TRUE(waitUntil([&] { return kit.notices.shown.size() == failures; }, 10000));
        EXPECT_TRUE(kit.notices.shown.last().text.contains(c.reason)) << kit.notices.shown.last().text.toStdString();
        EXPECT_TRUE(pipeline->manager().getQueue().empty());
    }
    EXPECT_EQ(filesBelow(kit.home + "/outside"), QStringList());
    EXPECT_EQ(filesBelow(synced), QStringList());
    EXPECT_EQ(kit.notices.count("success"), 0);
    EXPECT_TRUE(kit.copied.isEmpty());
}

} // namespace
