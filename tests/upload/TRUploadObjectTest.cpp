#include "upload/TRUploadObject.h"

#include "UploadTestKit.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "support/QtPrinters.h"
#include "support/TestMovies.h"

#include <QFile>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

QImage objectNoise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QByteArray objectPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QSize decodedSize(const QByteArray& bytes)
{
    return QImage::fromData(bytes).size();
}

class UploadObjectTest : public ::testing::Test {
protected:
    UploadTestKit kit;
};

TEST_F(UploadObjectTest, PreviewsKeepSmallImagesAndBringLargeOnesToTwoHundredPixels)
{
    const auto narrow = std::make_shared<TRImage>(objectNoise(150, 1000));
    EXPECT_EQ(TRUploadObject::previewForImage(narrow), narrow);
    const auto large = std::make_shared<TRImage>(objectNoise(400, 1000));
    const auto preview = TRUploadObject::previewForImage(large);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->largestPixelSize(), QSize(80, 200));

    const auto object = TRUploadObject::initWithImage(large, 1, kit.objects);
    ASSERT_TRUE(object && object->previewData());
    EXPECT_EQ(decodedSize(*object->previewData()), QSize(80, 200));
    EXPECT_EQ(object->previewMime(), "image/png");
    EXPECT_EQ(object->width(), 400.0);
    EXPECT_EQ(object->height(), 1000.0);
}

TEST_F(UploadObjectTest, APreviewOverTheLimitIsDropped)
{
    // A narrow image is its own preview; as noise it does not fit into 1,200,000 bytes.
    const auto image = std::make_shared<TRImage>(objectNoise(150, 3000));
    int format = 1;
    ASSERT_GT(objectPng(image->bitmap()).size(), TRUploadObject::maxPreviewSize);
    EXPECT_FALSE(TRUploadObject::dataFromPreviewImage(*image, format, kit.objects));
    const auto object = TRUploadObject::initWithImage(image, 1, kit.objects);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->previewData());
    EXPECT_TRUE(object->previewMime().isEmpty());
}

TEST_F(UploadObjectTest, ImagesAreEncodedInTheFormatAskedFor)
{
    const auto image = std::make_shared<TRImage>(objectNoise(300, 200));
    image->setTitle(QStringLiteral("Shot: one/two?"));
    image->setOriginalId(QStringLiteral("orig-1"));
    struct Case {
        int format;
        const char* mime;
        const char* extension;
    };
    for (const Case& c : {Case{0, "image/jpeg", "jpg"}, Case{1, "image/png", "png"}, Case{2, "image/jpeg", "jpg"}}) {
        SCOPED_TRACE(c.format);
        const auto object = TRUploadObject::initWithImage(image, c.format, kit.objects);
        ASSERT_TRUE(object && object->data());
        EXPECT_EQ(object->mime(), c.mime);
        EXPECT_EQ(object->extension(), c.extension);
        EXPECT_EQ(object->size(), std::uint64_t(object->data()->size()));
        EXPECT_EQ(decodedSize(*object->data()), QSize(300, 200));
        EXPECT_TRUE(object->isImage());
        EXPECT_EQ(object->storedTitle(), "Shot: one/two?");
        EXPECT_EQ(object->title(), QStringLiteral("Shot onetwo.") + c.extension);
        EXPECT_EQ(object->originalId(), "orig-1");
        EXPECT_EQ(object->getImage(), image);
    }
}

TEST_F(UploadObjectTest, AnUneditedImageOpenedFromAFileIsSentAsThatFile)
{
    const QByteArray png = objectPng(objectNoise(64, 64));
    const QString path = kit.writeFile("opened.png", png);
    auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    ASSERT_TRUE(image);
    auto object = TRUploadObject::initWithImage(image, 0, kit.objects);
    ASSERT_TRUE(object && object->data());
    EXPECT_EQ(*object->data(), png);
    EXPECT_EQ(object->mime(), "image/jpeg");
    EXPECT_EQ(object->filepath(), path);
    EXPECT_EQ(object->storedTitle(), "opened");

    image->setImageEdited(true);
    object = TRUploadObject::initWithImage(image, 0, kit.objects);
    ASSERT_TRUE(object && object->data());
    EXPECT_NE(*object->data(), png);
    EXPECT_TRUE(object->filepath().isEmpty());

    // A capture's source names the application it came from: a file of that name in the
    // working folder is not what the user captured.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QFileInfo(path).absolutePath());
    auto capture = std::make_shared<TRImage>(objectNoise(32, 32));
    capture->setSource(QStringLiteral("opened.png"));
    object = TRUploadObject::initWithImage(capture, 1, kit.objects);
    QDir::setCurrent(previous);
    ASSERT_TRUE(object && object->data());
    EXPECT_NE(*object->data(), png);
    EXPECT_EQ(object->source(), "opened.png");
}

TEST_F(UploadObjectTest, FilesCarryTheirPathTypeTitleAndPreviewAndNotTheirBytes)
{
    const QByteArray png = objectPng(objectNoise(500, 250));
    const QString path = kit.writeFile("Снимок экрана 1.png", png);
    const auto object = TRUploadObject::initWithFilepath(path, kit.objects);
    // The uploads read the file as they send it.
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->data());
    EXPECT_EQ(object->filepath(), path);
    EXPECT_EQ(object->size(), std::uint64_t(png.size()));
    EXPECT_EQ(object->mime(), "image/png");
    EXPECT_EQ(object->storedTitle(), "Снимок экрана 1");
    EXPECT_EQ(object->title(), "Снимок экрана 1.png");
    ASSERT_TRUE(object->previewData());
    EXPECT_EQ(decodedSize(*object->previewData()), QSize(200, 100));
    EXPECT_EQ(object->width(), 500.0);

    const auto text = TRUploadObject::initWithFilepath(kit.writeFile("notes.txt", "plain"), kit.objects);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->mime(), "text/plain");
    EXPECT_FALSE(text->isImage());
    EXPECT_FALSE(text->previewData());

    const auto empty = TRUploadObject::initWithFilepath(kit.writeFile("empty.bin", ""), kit.objects);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_FALSE(empty->data());

    // A picture too large to be read for a preview still goes, without one.
    const QString large = kit.writeFile("large.png", png);
    QFile grown(large);
    ASSERT_TRUE(grown.resize(TRUploadObject::maxCaptionedPreviewSource + 1));
    const auto big = TRUploadObject::initWithFilepath(large, kit.objects);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), std::uint64_t(TRUploadObject::maxCaptionedPreviewSource + 1));
    EXPECT_FALSE(big->data());
    EXPECT_FALSE(big->previewData());

    // A file that cannot be read is no item (root reads it all the same).
    const QString locked = kit.writeFile("locked.txt", "secret");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(TRUploadObject::initWithFilepath(locked, kit.objects));
    }

    EXPECT_FALSE(TRUploadObject::initWithFilepath(kit.home + "/missing.png", kit.objects));
    EXPECT_FALSE(TRUploadObject::initWithFilepath(kit.home, kit.objects));
}

TEST_F(UploadObjectTest, NamelessItemsGetRandomTitles)
{
    const auto file = TRUploadObject::initWithFilepath(kit.writeFile(".png", "x"), kit.objects);
    ASSERT_TRUE(file);
    EXPECT_TRUE(QRegularExpression("^File_[0-9A-Za-z]{12}$").match(file->storedTitle()).hasMatch())
        << file->storedTitle().toStdString();
    const auto image = TRUploadObject::initWithImage(std::make_shared<TRImage>(objectNoise(20, 20)), 1, kit.objects);
    ASSERT_TRUE(image);
    EXPECT_TRUE(QRegularExpression("^Image_[0-9A-Za-z]{10}$").match(image->storedTitle()).hasMatch());
}

TEST_F(UploadObjectTest, CaptionedAndDownloadedFilesTakeTheirNamesAsGiven)
{
    const QString movie = kit.writeFile("final_movie.mp4", "not really a movie");
    const auto captioned = TRUploadObject::initWithFilepath(movie, QStringLiteral("Trip to the sea.mov"), kit.objects);
    ASSERT_TRUE(captioned);
    EXPECT_FALSE(captioned->data());
    EXPECT_EQ(captioned->storedTitle(), "Trip to the sea");
    EXPECT_EQ(captioned->extension(), "mov");
    EXPECT_EQ(captioned->mime(), "video/mp4");

    const auto downloaded = TRUploadObject::initWithFilepath(movie, QStringLiteral("video/mp4"), 12345, kit.objects);
    ASSERT_TRUE(downloaded);
    EXPECT_FALSE(downloaded->data());
    EXPECT_EQ(downloaded->size(), 12345u);
    EXPECT_EQ(downloaded->storedTitle(), "final_movie");
}

// The editor as the upload items ask it: its window shown or not, the file type its bar chose.
class ShownEditor final : public TRImageEditorLink {
public:
    void setImage(const std::shared_ptr<TRImage>&) override { }
    void show() override { shown = true; }
    bool isVisible() const override { return shown; }
    void hideALittle() override { }
    void showALittle() override { }
    void _insertScreenshot(const std::shared_ptr<TRImage>&) override { }
    std::optional<int> visibleImageFileFormat() const override
    {
        return shown ? std::optional<int>(fileType) : std::nullopt;
    }
    bool shown = false;
    int fileType = 1;
};

TEST_F(UploadObjectTest, TheEditorsFormatDecidesTheTypeOfImageFilesWhileItIsShown)
{
    // The items ask the editor as the program's items do.
    ShownEditor editor;
    kit.objects.visibleEditorFormat = TRUploadObject::Environment::visibleFormatOf(&editor);
    const QString path = kit.writeFile("shot.png.png", objectPng(objectNoise(10, 10)));
    const QString jpeg = kit.writeFile("photo.jpg.jpg", objectPng(objectNoise(10, 10)));
    const QString notes = kit.writeFile("notes.txt", "text");
    struct Case {
        bool shown;
        int fileType;
        QString file, mime, extension, title;
    } cases[] = {
        {true, 0, path, "image/jpeg", "jpeg", "shot.jpeg"},
        {true, 1, jpeg, "image/png", "png", "photo.png"},
        {true, 2, path, "image/png", "png", "shot.png"}, // the smaller of both: left as it is
        {true, 0, notes, "text/plain", "txt", "notes"}, // no image: left as it is
        {false, 0, path, "image/png", "png", "shot.png"}, // hidden: its bar says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 shown %2 type %3").arg(c.file).arg(c.shown).arg(c.fileType).toStdString());
        editor.shown = c.shown;
        editor.fileType = c.fileType;
        const auto object = TRUploadObject::initWithFilepath(c.file, kit.objects);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->mime(), c.mime);
        EXPECT_EQ(object->extension(), c.extension);
        EXPECT_EQ(object->storedTitle(), c.title);
    }
    // Without an editor nothing is typed by it.
    EXPECT_FALSE(TRUploadObject::Environment::visibleFormatOf(nullptr)());
}

TEST_F(UploadObjectTest, AMovieFileGetsItsFirstPictureAsPreviewAndItsSize)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg makes the test movie (tools/deps)";
    const QString movie = kit.home + "/clip.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 1.0, 320, 240));
    // Handed over as a file, and from the viewer under a title of its own.
    for (const auto& object : {TRUploadObject::initWithFilepath(movie, kit.objects),
                               TRUploadObject::initWithFilepath(movie, QStringLiteral("Trip.mp4"), kit.objects)}) {
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->previewData()) << "no preview";
        const QImage preview = QImage::fromData(*object->previewData());
        // The shorter side becomes 200.
        EXPECT_EQ(preview.size(), QSize(267, 200));
        EXPECT_EQ(object->previewMime(), "image/png");
        EXPECT_EQ(object->width(), 320);
        EXPECT_EQ(object->height(), 240);
        // Its picture is the movie's (testsrc has no grey): not an empty or uniform one.
        EXPECT_NE(preview.pixelColor(20, 20), preview.pixelColor(preview.width() - 20, 20));
    }

    // A file named as a movie that holds none: no preview, and the error log says why.
    const QString fake = kit.writeFile("broken.mp4", "not really a movie");
    const auto broken = TRUploadObject::initWithFilepath(fake, kit.objects);
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->previewData());
    EXPECT_TRUE(kit.logText().contains("Movie preview not made"));
}

TEST_F(UploadObjectTest, ReleasingKeepsWhatEachServiceStillNeeds)
{
    struct Case {
        int service;
        bool keepsData;
        bool keepsImage;
    };
    const Case cases[] = {{0, true, false},  {1, true, true},    {4, false, true}, {5, true, false},
                          {10, false, true}, {23, false, false}, {3, true, true}};
    const auto image = std::make_shared<TRImage>(objectNoise(300, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        const auto object = TRUploadObject::initWithImage(image, 1, kit.objects);
        ASSERT_TRUE(object && object->previewData());
        object->setService(c.service);
        object->dealocResourses();
        EXPECT_FALSE(object->previewData());
        EXPECT_EQ(bool(object->data()), c.keepsData);
        EXPECT_EQ(bool(object->getImage()), c.keepsImage);
        EXPECT_FALSE(object->title().isEmpty());
    }
}

} // namespace
