// Files handed to the program for upload.
#include "shell/TRServiceController.h"

#include "foundation/TRLogManager.h"
#include "image/TRImage.h"
#include "image/TRImageUploadLink.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class RecordingUploads final : public TRImageUploadLink {
public:
    void uploadImageAfterCapture(const std::shared_ptr<TRImage>&) override { calls << "after capture"; }
    void uploadImage(const std::shared_ptr<TRImage>& image) override
    {
        calls << "image " + QString::number(image->size().width());
    }
    void uploadFile(const QString& path) override { calls << "file " + QFileInfo(path).fileName(); }
    void uploadFile(const QString& path, const Retitle& retitle) override
    {
        calls << "file " + QFileInfo(path).fileName() + " as "
                     + retitle(QFileInfo(path).completeBaseName(), "text/plain");
    }
    void reprofileQueue() override { }
    QStringList calls;
};

bool activityLogged(const QString& text)
{
    for (const QJsonValue& entry : TRLogManager::instance().activityLog())
        if (entry.toObject().value("Name").toString() == text)
            return true;
    return false;
}

TEST(ServiceController, EachFileIsUploadedInOrderFoldersAndMissingPathsArePassedOver)
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("shot.png"), "PNG"));
    ASSERT_TRUE(picture.save(dir.filePath("photo.heic"), "PNG")); // decodes whatever its name says
    QFile notes(dir.filePath("notes.heic.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not an image");
    notes.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    RecordingUploads uploads;
    TRServiceController services({TRLogManager::instance(), [&] { return &uploads; },
                                  [](const QString& path) { return TRImage::initWithContentsOfFile(path); }});
    services.uploadWithTavrilen({dir.filePath("shot.png"), dir.filePath("folder"), dir.filePath("missing.png"),
                                 dir.filePath("photo.heic"), dir.filePath("notes.heic.txt")});
    // The PNG goes as it is; the HEIC photo as an image; a ".heic" name that is no image as a file.
    EXPECT_EQ(uploads.calls, QStringList({"file shot.png", "image 40", "file notes.heic.txt"}));
    EXPECT_TRUE(activityLogged(TRServiceController::folderText));
}

TEST(ServiceController, WithoutUploadsNothingIsUploadedAndTheErrorLogSaysSo)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TRServiceController services({TRLogManager::instance(), [] { return nullptr; }, {}});
    services.uploadWithTavrilen({file.fileName()});
    bool logged = false;
    for (const QJsonValue& entry : TRLogManager::instance().errorLog())
        logged |= entry.toObject().value("Name").toString() == "Upload not available";
    EXPECT_TRUE(logged);
}

} // namespace

namespace {

TEST(ServiceController, WithTheTemplateForOpenedFilesAFileGoesUnderItsTemplateTitle)
{
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("text");
    notes.close();
    RecordingUploads uploads;
    bool apply = true;
    TRServiceController services(
        {TRLogManager::instance(), [&] { return &uploads; },
         [](const QString& path) { return TRImage::initWithContentsOfFile(path); }, [&] { return apply; },
         [](const QString& itemName, const QString& type) { return "templated " + itemName + " (" + type + ")"; }});
    services.uploadWithTavrilen({notes.fileName()});
    apply = false;
    services.uploadWithTavrilen({notes.fileName()});
    EXPECT_EQ(uploads.calls, QStringList({"file notes.txt as templated notes (text/plain)", "file notes.txt"}));
}

TEST(ServiceController, AnOpenedImageGoesToTheEditorAndAFileThatIsNoImageIsLogged)
{
    QTemporaryDir dir;
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("shot.png"), "PNG"));
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not an image");
    notes.close();
    QStringList opened;
    TRServiceController services(
        {TRLogManager::instance(),
         [] { return nullptr; },
         [](const QString& path) { return TRImage::initWithContentsOfFile(path); },
         {},
         {},
         [&](const std::shared_ptr<TRImage>& image) { opened << QString::number(image->size().width()); }});
    EXPECT_TRUE(services.openWithTavrilen(dir.filePath("shot.png")));
    EXPECT_FALSE(services.openWithTavrilen(notes.fileName()));
    EXPECT_FALSE(services.openWithTavrilen(dir.filePath("missing.png")));
    EXPECT_EQ(opened, QStringList{"12"});
    EXPECT_TRUE(activityLogged(TRServiceController::cantParseText));
    EXPECT_TRUE(TRServiceController::cantParseText.startsWith("Zemla cant parse this type of file as image."));
}

} // namespace

namespace {

TEST(ServiceController, ImageDataHandedOverGoesAsAnImageTitledByTheTemplateAndOtherDataIsLogged)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(14, 9, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        picture.save(&buffer, "PNG");
    }
    QList<std::shared_ptr<TRImage>> handed;
    TRServiceController services({TRLogManager::instance(),
                                  [] { return nullptr; },
                                  {},
                                  {},
                                  [](const QString& itemName, const QString& type) { return itemName + " by " + type; },
                                  [&](const std::shared_ptr<TRImage>& image) { handed << image; }});
    EXPECT_TRUE(services.openImageData(png));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0]->size(), QSizeF(14, 9));
    EXPECT_EQ(handed[0]->title(), "Image by image");
    EXPECT_FALSE(services.openImageData("not a picture"));
    EXPECT_EQ(handed.size(), 1);
    EXPECT_TRUE(activityLogged(TRServiceController::cantParseText));
}

TEST(ServiceController, TheDataOfADataLinkIsReadAndNoOtherLinkHasAny)
{
    struct Case {
        const char* link;
        std::optional<QByteArray> data;
    };
    const Case cases[] = {
        {"data:image/png;base64,aGVsbG8=", QByteArray("hello")},
        {"data:text/plain,a%20b%2Cc", QByteArray("a b,c")},
        {"data:,", QByteArray()},
        {"data:image/png;base64,***", std::nullopt}, // not Base64
        {"data:image/png;base64", std::nullopt}, // no comma
        {"https://example.com/x.png", std::nullopt},
        {"tvrln://open_tavrilen_feedback", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(TRServiceController::dataOfURL(QUrl(QString::fromLatin1(c.link))), c.data);
    }
}

TEST(ServiceController, AFileIsUploadedWithThePictureItWouldGoAsShouldItGiveNoItem)
{
    QTemporaryDir dir;
    QImage picture(21, 13, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(dir.filePath("shot.png"), "PNG"));
    struct Fallbacks final : TRImageUploadLink {
        void uploadImageAfterCapture(const std::shared_ptr<TRImage>&) override { }
        void uploadImage(const std::shared_ptr<TRImage>&) override { }
        void uploadFile(const QString&) override { }
        void uploadFile(const QString&, const Retitle&) override { }
        void uploadFile(const QString& path, const Retitle&, const ImageFallback& fallback) override
        {
            paths << QFileInfo(path).fileName();
            pictures << (fallback ? fallback() : nullptr);
        }
        void reprofileQueue() override { }
        QStringList paths;
        QList<std::shared_ptr<TRImage>> pictures;
    } uploads;
    TRServiceController services({TRLogManager::instance(), [&] { return &uploads; },
                                  [](const QString& path) { return TRImage::initWithContentsOfFile(path); }});
    services.uploadWithTavrilen({dir.filePath("shot.png")});
    ASSERT_EQ(uploads.paths, QStringList{"shot.png"});
    ASSERT_TRUE(uploads.pictures[0]);
    EXPECT_EQ(uploads.pictures[0]->size(), QSizeF(21, 13));
}

} // namespace
