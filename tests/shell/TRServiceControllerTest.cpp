// Files handed to the program for upload.
#include "shell/TRServiceController.h"

#include "foundation/TRLogManager.h"
#include "image/TRImage.h"
#include "image/TRImageUploadLink.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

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
