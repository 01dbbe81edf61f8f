// What the drop zone's handlers do with each kind of dropped content.
#include "shell/TRDropHandler.h"

#include "foundation/TRLogManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "support/ManualScheduler.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordingEditor final : public TRImageEditorLink {
public:
    void setImage(const std::shared_ptr<TRImage>& image) override { images << image; }
    void show() override { ++shown; }
    bool isVisible() const override { return shown > 0; }
    void hideALittle() override { }
    void showALittle() override { }
    void _insertScreenshot(const std::shared_ptr<TRImage>&) override { }
    QList<std::shared_ptr<TRImage>> images;
    int shown = 0;
};

class RecordingDownloads final : public TRDownloadLink {
public:
    void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) override { calls << std::make_pair(url, info); }
    QList<std::pair<QUrl, TRAfterDownloadInfo>> calls;
};

QString describe(const TRUploadDestination& destination)
{
    switch (destination.kind) {
    case TRUploadDestination::DefaultService:
        return "default";
    case TRUploadDestination::Service:
        return QString("service %1").arg(destination.service);
    case TRUploadDestination::TavrilenFolder:
        return "folder " + destination.folder;
    }
    return {};
}

class DropHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        ASSERT_TRUE(picture.save(dir.filePath("shot.png"), "PNG"));
        ASSERT_TRUE(picture.save(dir.filePath("photo.heic"), "PNG")); // decodes whatever its name says
        QFile notes(dir.filePath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("notes");
        QFile movie(dir.filePath("clip.mp4"));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        movie.write(QByteArray(64, '\0'));
    }
    TRDropHandler::Environment environment(bool withParts = true)
    {
        TRDropHandler::Environment env{TRLogManager::instance(),
                                       TRFilenameTemplate::instance(),
                                       {},
                                       {},
                                       nullptr,
                                       {},
                                       [this](const QString& path) { videos << QFileInfo(path).fileName(); },
                                       [] { return false; },
                                       [this](const QString& text) { messages << text; },
                                       [] { return 4; }};
        if (withParts) {
            // An item that is retitled says under what title, as the upload would make it from
            // its own title and its type.
            env.uploadImage = [this](const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
                                     const TRDropHandler::Environment::Retitle& retitle) {
                uploads << QString("image %1x%2 to %3")
                                   .arg(image->size().width())
                                   .arg(image->size().height())
                                   .arg(describe(destination))
                               + (retitle ? " as " + retitle(image->title().value_or(QString()), "image/png") : "");
            };
            env.uploadFile = [this](const QString& path, const TRUploadDestination& destination,
                                    const TRDropHandler::Environment::Retitle& retitle) {
                uploads << QString("file %1 to %2").arg(QFileInfo(path).fileName(), describe(destination))
                               + (retitle ? " as " + retitle(QFileInfo(path).completeBaseName(), "text/plain") : "");
            };
            env.editor = &editor;
            env.downloads = [this] { return &downloads; };
        }
        return env;
    }
    QStringList files(const QStringList& names) const
    {
        QStringList paths;
        for (const QString& name : names)
            paths << dir.filePath(name);
        return paths;
    }

    QTemporaryDir dir;
    RecordingEditor editor;
    RecordingDownloads downloads;
    QStringList uploads, videos, messages;
    const QJsonObject work{{"id", "d1"}, {"title", "Work"}};
};

TEST_F(DropHandlerTest, FilesAreUploadedInOrderAsFilesExceptHeicPhotosAndAnyImageOnAServiceRow)
{
    TRDropHandler handler(environment());
    const QStringList dropped = files({"shot.png", "photo.heic", "notes.txt"});
    handler.droppedFilenames(dropped);
    handler.droppedFilenames(dropped, work);
    handler.droppedFilenames(dropped, 4);
    EXPECT_EQ(uploads, (QStringList{
                           "file shot.png to default",
                           "image 40x30 to default",
                           "file notes.txt to default",
                           "file shot.png to folder d1",
                           "image 40x30 to folder d1",
                           "file notes.txt to folder d1",
                           "image 40x30 to service 4",
                           "image 40x30 to service 4",
                           "file notes.txt to service 4",
                       }));
}

TEST_F(DropHandlerTest, WithTheTemplateForOpenedFilesEveryDroppedFileGoesUnderItsTemplateTitle)
{
    // A template without the time: the titles made here and by the handler are the same.
    tavrilen::test::ManualScheduler clock;
    TRFilenameTemplate titles([] { return QStringLiteral("%W kept"); }, clock, TRLogManager::instance());
    const TRDropHandler::Environment base = environment();
    TRDropHandler handler({TRLogManager::instance(), titles, base.uploadImage, base.uploadFile, base.editor,
                           base.downloads, base.openVideo, [] { return true; }, base.showTextMessage,
                           base.defaultService});
    handler.droppedFilenames(files({"notes.txt", "photo.heic"}));
    handler.droppedFilenames(files({"shot.png"}), work);
    handler.droppedFilenames(files({"shot.png"}), 3);
    // The HEIC photo's title passes the template twice: once as it loads, once as an item.
    const QString photo = titles.withItemName(titles.withItemName("photo", "image"), "image/png");
    const QString shot = titles.withItemName("shot", "image");
    EXPECT_EQ(uploads, (QStringList{
                           "file notes.txt to default as " + titles.withItemName("notes", "text/plain"),
                           "image 40x30 to default as " + photo,
                           "file shot.png to folder d1 as " + titles.withItemName("shot", "text/plain"),
                           "image 40x30 to service 3 as " + titles.withItemName(shot, "image/png"),
                       }));
}

TEST_F(DropHandlerTest, OnTheEditorRowOnlyTheFirstFileCountsAMovieOpensInTheViewer)
{
    TRDropHandler handler(environment());
    handler.droppedFilenamesOnEditor(files({"clip.mp4", "shot.png"}));
    EXPECT_EQ(videos, QStringList{"clip.mp4"});
    EXPECT_TRUE(editor.images.isEmpty());
    handler.droppedFilenamesOnEditor(files({"shot.png", "clip.mp4"}));
    ASSERT_EQ(editor.images.size(), 1);
    EXPECT_EQ(editor.shown, 1);
    handler.droppedFilenamesOnEditor(files({"notes.txt"})); // neither image nor movie: left alone
    handler.droppedFilenamesOnEditor({});
    EXPECT_EQ(editor.images.size(), 1);
    EXPECT_EQ(videos.size(), 1);
    EXPECT_TRUE(uploads.isEmpty());

    auto untitled = TRImage::initWithSimpleImage(QImage(5, 5, QImage::Format_RGB32));
    untitled->setTitle(QString());
    handler.droppedImageOnEditor(untitled);
    EXPECT_EQ(untitled->title(), TRFilenameTemplate::instance().withItemName("Web Image", "image"));
}

TEST_F(DropHandlerTest, AddressesGoToTheDownloaderWithWhatFollowsAndOnlyWebAddressesAreFetched)
{
    TRDropHandler handler(environment());
    const QUrl page("https://example.com/page");
    handler.droppedSiteURL(page);
    handler.droppedImageURL(page, work);
    handler.droppedSiteURLOnEditor(page);
    handler.droppedImageURL(page, 9);
    ASSERT_EQ(downloads.calls.size(), 4);
    EXPECT_EQ(downloads.calls[0].second, TRAfterDownloadInfo::instanceForDefaultUploadService(4));
    EXPECT_EQ(downloads.calls[1].second, TRAfterDownloadInfo::instanceForUploadToTavrilenFolder("d1"));
    EXPECT_EQ(downloads.calls[2].second, TRAfterDownloadInfo::instanceForTavrEditor());
    EXPECT_EQ(downloads.calls[3].second, TRAfterDownloadInfo::instanceForUploadToService(9));

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "https://"})
        handler.droppedSiteURL(QUrl(refused));
    EXPECT_EQ(downloads.calls.size(), 4);
    EXPECT_EQ(messages.size(), 4);
}

TEST_F(DropHandlerTest, WithoutTheirPartsDropsAreToldAndNothingHappens)
{
    TRDropHandler handler(environment(false));
    handler.droppedFilenames(files({"shot.png"}));
    handler.droppedImage(TRImage::initWithSimpleImage(QImage(5, 5, QImage::Format_RGB32)), 2);
    handler.droppedFilenamesOnEditor(files({"shot.png"}));
    handler.droppedSiteURL(QUrl("https://example.com/page"));
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_EQ(messages.size(), 4) << messages.join('\n').toStdString();
}

} // namespace
