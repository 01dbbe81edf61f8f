// The one-request upload to the maker's cloud against its HTTPS fake.
#include "MakerApiFixture.h"
#include "foundation/TRAnalytics.h"
#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRUploadTavrilenSimple.h"
#include "upload/TRVideoUploadLink.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

QImage simpleNoise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255));
    return image;
}

class UploadTavrilenSimpleNetTest : public MakerApiFixture {
protected:
    std::shared_ptr<TRUploadTavrilenSimple> queue(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(
            object, pipeline->environment(), pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        return handler;
    }
    std::shared_ptr<TRUploadObject> capture(const QString& title = QStringLiteral("Shot of the day"))
    {
        auto image = std::make_shared<TRImage>(simpleNoise(640, 400));
        image->setTitle(title);
        return TRUploadObject::initWithImage(image, 1, kit.objects);
    }
};

TEST_F(UploadTavrilenSimpleNetTest, ACaptureGoesInOneRequestAndItsLinkIsRecordedCopiedAndShown)
{
    const auto object = capture();
    ASSERT_TRUE(object && object->previewData());
    const QByteArray preview = *object->previewData();
    const auto handler = queue(object);
    EXPECT_TRUE(handler->isActive());
    ASSERT_TRUE(waitForQueue());

    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].query.value("access_token").toString(), token);
    EXPECT_EQ(files[0].query.value("title").toString(), "Shot of the day.png");
    EXPECT_EQ(files[0].query.value("width").toDouble(), 640);
    EXPECT_EQ(files[0].query.value("height").toDouble(), 400);
    EXPECT_FALSE(files[0].query.contains("folder_id"));
    EXPECT_EQ(files[0].filename, "image.png"); // data parts are named so whatever the title
    EXPECT_EQ(files[0].contentType, "image/png");
    EXPECT_EQ(files[0].content, *object->data());
    ASSERT_TRUE(files[0].preview);
    EXPECT_EQ(files[0].preview->content, preview);

    const QString link = FakeMakerApi::siteUrl().toString() + "/file/f1";
    const QStringList lines = kit.historyLines();
    ASSERT_EQ(lines.size(), 1);
    const QStringList fields = lines[0].split("::::");
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields.mid(2), QStringList({"Shot of the day.png", link, "image", "Tavrilen"}));
    EXPECT_TRUE(QFileInfo::exists(kit.environment.thumbsDir + "/" + fields[0] + ".png"));
    EXPECT_EQ(kit.copied, QStringList{link});
    ASSERT_EQ(kit.notices.count("success"), 1);
    EXPECT_EQ(kit.notices.shown[0].link, QUrl(link));
    EXPECT_FALSE(kit.copiedOffMainThread);
    EXPECT_FALSE(handler->isActive());
    EXPECT_FALSE(handler->currentProgress().isActive());
    EXPECT_FALSE(object->previewData()); // released once the upload is over
}

TEST_F(UploadTavrilenSimpleNetTest, AFileIsNamedByItsTitleAndTheLinkFormFollowsTheSetting)
{
    kit.settings->setAfterUploadCopyLink(2);
    const QString path = kit.writeFile("Отчёт за май.pdf", "%PDF-1.4 not much");
    auto file = TRUploadObject::initWithFilepath(path, kit.objects);
    ASSERT_TRUE(file);
    queue(file);
    queue(capture());
    ASSERT_TRUE(waitForQueue());
    const auto files = api.files();
    ASSERT_EQ(files.size(), 2);
    const auto pdf = files[0].contentType == "application/pdf" ? files[0] : files[1];
    EXPECT_EQ(pdf.filename, "image.png"); // its bytes go as a data part; the title names it
    EXPECT_EQ(pdf.query.value("title").toString(), "Отчёт за май.pdf");
    EXPECT_EQ(pdf.contentType, "application/pdf");
    EXPECT_FALSE(pdf.preview);
    // The direct form only for images.
    QStringList links;
    for (const QString& line : kit.historyLines())
        links << line.split("::::").value(3);
    const QString site = FakeMakerApi::siteUrl().toString();
    EXPECT_TRUE(links.contains(site + "/file/" + pdf.fileId)) << links.join(" ").toStdString();
    const QString imageId = pdf.fileId == "f1" ? "f2" : "f1";
    EXPECT_TRUE(links.contains(site + "/direct/" + imageId)) << links.join(" ").toStdString();

    // An item known only by its path (a download) is read when it is sent, under its own name.
    auto downloaded = TRUploadObject::initWithFilepath(path, "application/pdf", 17, kit.objects);
    queue(downloaded);
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(api.files().size(), 3);
    EXPECT_EQ(api.files()[2].content, "%PDF-1.4 not much");
    EXPECT_EQ(api.files()[2].filename, "Отчёт за май.pdf");
}

TEST_F(UploadTavrilenSimpleNetTest, AnItemForAFolderCarriesItsId)
{
    kit.settings->setDefaultUploadService(0);
    auto object = capture();
    ASSERT_TRUE(pipeline->manager().uploadObjectToTavrilenFolder(object, "d7"));
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(api.files().size(), 1);
    EXPECT_EQ(api.files()[0].query.value("folder_id").toString(), "d7");
}

TEST_F(UploadTavrilenSimpleNetTest, ARefusedTokenSignsOutAndOtherErrorsAreShown)
{
    api.setToken("another");
    queue(capture());
    ASSERT_TRUE(waitForQueue());
    EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "Your Tavrilen session has expired. Please sign in again");
    EXPECT_TRUE(kit.historyLines().isEmpty());

    kit.signIn(token);
    api.setToken(token);
    struct Case {
        HttpsFakeReply reply;
        QJsonObject shown;
    };
    const Case cases[] = {
        {HttpsFakeReply::json("{\"result\": false, \"error\": 7, \"error_description\": \"Disk is full\"}"),
         QJsonObject{{"result", false}, {"error", 7}, {"error_description", "Disk is full"}}},
        {HttpsFakeReply::json("<html>Bad gateway</html>", 502), QJsonObject()},
        {HttpsFakeReply::json("{\"result\": true}"), QJsonObject{{"result", true}}}, // no file id: no link
    };
    for (const Case& c : cases) {
        kit.notices.shown.clear();
        api.setFileReply([c](const HttpsFakeRequest&) { return c.reply; });
        queue(capture());
        ASSERT_TRUE(waitForQueue());
        ASSERT_EQ(kit.notices.count("apiError"), 1);
        EXPECT_EQ(kit.notices.shown[0].title, "Upload failed");
        EXPECT_EQ(kit.notices.shown[0].json, c.shown);
        EXPECT_FALSE(kit.settings->accounts()->tavrilen()->isNull());
    }
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(UploadTavrilenSimpleNetTest, WithoutATokenNothingIsSentAndTheHandlerLeavesTheQueue)
{
    kit.settings->accounts()->tavrilen()->clearAccount();
    const auto handler = queue(capture());
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_FALSE(handler->isActive());
    EXPECT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "You are not authorized. Please enter");
    EXPECT_EQ(kit.preferences.accountPanes, 1);

    // An account whose registration never brought a token is no different.
    kit.settings->accounts()->tavrilen()->setIsNull(false);
    const auto incomplete = queue(capture());
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_FALSE(incomplete->isActive());
    EXPECT_EQ(kit.notices.count("text"), 2);
    EXPECT_EQ(kit.preferences.accountPanes, 2);

    // A keyring that cannot be read now is said so: the account is still there.
    kit.signIn(token);
    kit.settings->flushSettings();
    kit.fakeKeychain.refuseWith = TRKeychain::Status::KeyringLocked;
    TRUploadEnvironment lockedEnvironment = kit.environment;
    TRSettingsManager locked(TRSettingsManager::Environment{kit.settings->settingsDir(),
                                                            &kit.notificationCenter,
                                                            kit.log.get(),
                                                            nullptr,
                                                            {},
                                                            {},
                                                            {},
                                                            &kit.fakeKeychain,
                                                            {},
                                                            nullptr});
    lockedEnvironment.settings = &locked;
    auto lockedHandler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(
        capture(), lockedEnvironment, pipeline->links());
    lockedHandler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(lockedHandler);
    kit.fakeKeychain.refuseWith = TRKeychain::Status::Ok;
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_EQ(kit.notices.shown.last().text, "The keyring is locked");
    EXPECT_EQ(kit.preferences.accountPanes, 2);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(UploadTavrilenSimpleNetTest, ProgressSaysUploadingThenWaiting)
{
    api.setFileReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"file_id\": \"slow\"}");
        reply.delayMs = 3000;
        return reply;
    });
    auto file
        = TRUploadObject::initWithFilepath(kit.writeFile("big.bin", QByteArray(2 * 1024 * 1024, 'b')), kit.objects);
    const auto handler = queue(file);
    const TRProgress first = handler->currentProgress();
    EXPECT_EQ(first.progressType, TRProgress::Determinate);
    EXPECT_EQ(first.action, "Uploading");
    EXPECT_EQ(first.object, "file");
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    const TRProgress waiting = handler->currentProgress();
    EXPECT_EQ(waiting.progressType, TRProgress::Indeterminate);
    EXPECT_EQ(waiting.action, "Waiting");
    EXPECT_EQ(waiting.object, "response");
    EXPECT_EQ(pipeline->manager().currentProgress().activeRequestsNumber, 1);
    server.release();
    ASSERT_TRUE(waitForQueue());
    EXPECT_FALSE(handler->currentProgress().isActive());
}

TEST_F(UploadTavrilenSimpleNetTest, SharedItemsGoToSharingAndMoviesTellTheViewer)
{
    struct Viewer : TRVideoUploadLink {
        QStringList finished;
        void videoUploadFinish(const QString& filePath) override { finished << filePath; }
    } viewer;
    auto movie = TRUploadObject::initWithFilepath(kit.writeFile("clip.mp4", "mp4 bytes"), kit.objects);
    queue(movie);
    ASSERT_TRUE(waitForQueue());
    kit.videoViewer = &viewer;
    const QString second = kit.writeFile("clip2.mp4", "mp4 bytes");
    queue(TRUploadObject::initWithFilepath(second, kit.objects));
    queue(capture());
    ASSERT_TRUE(waitForQueue());
    kit.videoViewer = nullptr;
    // The notice names the file that went, so the viewer counts only its own uploads.
    EXPECT_EQ(viewer.finished, QStringList{second});

    auto shared = capture();
    shared->setShareService(2);
    queue(shared);
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(kit.workspace.opened.size(), 1);
    EXPECT_EQ(kit.workspace.opened[0].host(), "twitter.com");
    EXPECT_EQ(kit.historyLines().size(), 4);
    EXPECT_FALSE(kit.workspace.offMainThread);
    EXPECT_FALSE(kit.copiedOffMainThread);
}

TEST_F(UploadTavrilenSimpleNetTest, AFileIdCannotLeadTheLinkOffTheSite)
{
    api.setFileReply([](const HttpsFakeRequest&) {
        return HttpsFakeReply::json("{\"result\": true, \"file_id\": \"//evil.test/x?y#z\"}");
    });
    queue(capture());
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(kit.copied.size(), 1);
    const QUrl link(kit.copied[0]);
    EXPECT_EQ(link.host(), FakeMakerApi::siteUrl().host()) << kit.copied[0].toStdString();
    EXPECT_FALSE(link.hasQuery());
    EXPECT_FALSE(link.hasFragment());
}

TEST_F(UploadTavrilenSimpleNetTest, CapturesAndFilesEnterThroughTheUploaderOrAreReportedUnusable)
{
    auto image = std::make_shared<TRImage>(simpleNoise(300, 200));
    image->setTitle(QStringLiteral("From the dispatch"));
    pipeline->uploader().uploadImageAfterCapture(image);
    pipeline->uploader().uploadFile(kit.writeFile("notes.txt", "some notes"));
    ASSERT_TRUE(waitUntil([this] { return api.files().size() == 2; }));
    ASSERT_TRUE(waitForQueue());
    QStringList titles;
    for (const auto& file : api.files())
        titles << file.query.value("title").toString();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"From the dispatch.png", "notes.txt"}));

    pipeline->uploader().uploadImage(std::make_shared<TRImage>());
    pipeline->uploader().uploadFile(kit.home + "/gone.png");
    ASSERT_TRUE(waitUntil([this] { return kit.notices.count("text") == 2; }));
    QStringList texts;
    for (const auto& shown : kit.notices.shown)
        if (shown.kind == "text")
            texts << shown.text;
    texts.sort();
    EXPECT_EQ(texts,
              QStringList({"The file \"gone.png\" could not be read", "The image could not be prepared for upload"}));
    EXPECT_EQ(api.files().size(), 2);
}

TEST_F(UploadTavrilenSimpleNetTest, AFileThatGivesNoItemGoesAsItsFallbacksPictureUnderItsNewTitle)
{
    // ("/" is no part of a title.)
    const auto retitle = [](const QString& title, const QString& mime) { return title + " as " + mime.section('/', 1); };
    auto picture = std::make_shared<TRImage>(simpleNoise(90, 60));
    picture->setTitle(QStringLiteral("Fallback"));
    // The file has gone (a browser's temporary copy): the picture copied with it is uploaded.
    pipeline->uploader().uploadFile(kit.home + "/gone.png", retitle, [picture] { return picture; });
    ASSERT_TRUE(waitUntil([this] { return api.files().size() == 1; }));
    EXPECT_EQ(api.files()[0].query.value("title").toString(), "Fallback as png.png");
    EXPECT_EQ(QImage::fromData(api.files()[0].content).size(), QSize(90, 60));
    // Without a picture either, the user is told the file could not be read.
    pipeline->uploader().uploadFile(kit.home + "/gone.png", retitle, [] { return std::shared_ptr<TRImage>(); });
    ASSERT_TRUE(waitUntil([this] { return kit.notices.count("text") == 1; }));
    EXPECT_EQ(kit.notices.shown.last().text, "The file \"gone.png\" could not be read");
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(api.files().size(), 1);
}

TEST_F(UploadTavrilenSimpleNetTest, TheEditorsFileTypeIsAskedOnTheMainThreadWhereItsWindowLives)
{
    // The items are made on a worker; the editor's window is asked before, where it lives.
    QList<bool> onMainThread;
    kit.objects.visibleEditorFormat = [&onMainThread] {
        onMainThread << (QThread::currentThread() == QCoreApplication::instance()->thread());
        return std::optional<int>(0);
    };
    pipeline = kit.makePipeline();
    QImage pixels = simpleNoise(40, 30);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    pipeline->uploader().uploadFile(kit.writeFile("typed.png", png));
    ASSERT_TRUE(waitUntil([this] { return api.files().size() == 1; }));
    EXPECT_EQ(api.files()[0].query.value("title").toString(), "typed.jpeg");
    ASSERT_FALSE(onMainThread.isEmpty());
    EXPECT_FALSE(onMainThread.contains(false));
}

} // namespace

TEST_F(UploadTavrilenSimpleNetTest, AFinishedUploadAndAnUnsetServiceAreRecordedAsUsage)
{
    QStringList events;
    const TRAnalytics analytics([&](const QString& category, const QString& action, const QString& label) {
        events << category + "/" + action + "/" + label;
    });
    kit.environment.analytics = &analytics;
    pipeline = kit.makePipeline(nullptr);
    kit.settings->setAfterUploadCopyLink(2);
    queue(capture());
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(events, QStringList{"Uploads/Tavrilen simple direct/png"});
    events.clear();
    EXPECT_FALSE(pipeline->manager().isServiceAvailable(5));
    EXPECT_EQ(events, QStringList{"share_view/Dropbox/open_preferences_for_setup"});
}
