// "last image.png" written off the interface thread: the newest image wins whatever the order
// of the workers' turns, the content is the highest-quality JPEG whatever the name says, and a
// file already there is replaced whole.
#include "editor/TRLastImageWriter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace last_image_writer_test {

QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray head(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(3) : QByteArray();
}

TEST(LastImageWriter, TheNewestOfImagesHandedOverInARowIsTheOneKept)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/last image.png";
    TRLastImageWriter writer(path);
    // A large image first, which takes the worker a while, then smaller ones behind it.
    writer.write(filled(3000, 2000, Qt::red));
    writer.write(filled(300, 200, Qt::green));
    writer.write(filled(120, 80, Qt::blue));
    writer.waitForDone();
    const QImage kept(path);
    ASSERT_EQ(kept.size(), QSize(120, 80));
    const QColor middle = kept.pixelColor(60, 40);
    EXPECT_LT(middle.red() + middle.green(), 10);
    EXPECT_GT(middle.blue(), 245);
    // JPEG data under the .png name.
    EXPECT_EQ(head(path), QByteArray("\xFF\xD8\xFF"));
}

TEST(LastImageWriter, AFileAlreadyThereIsReplacedWhole)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/last image.png";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500000, 'x'));
    old.close();
    {
        TRLastImageWriter writer(path);
        writer.write(filled(64, 32, Qt::white));
        // Leaving waits for the write: the next run finds the whole file.
    }
    EXPECT_EQ(QImage(path).size(), QSize(64, 32));
    EXPECT_LT(QFile(path).size(), 500000);
}

TEST(LastImageWriter, AFolderThatIsNotThereLeavesNothingBehind)
{
    QTemporaryDir folder;
    TRLastImageWriter writer(folder.path() + "/gone/last image.png");
    writer.write(filled(64, 32, Qt::white));
    writer.waitForDone();
    EXPECT_FALSE(QFile::exists(folder.path() + "/gone"));
}

} // namespace last_image_writer_test
