// Downloads of images from an HTTPS fake and what follows them: each after-download action,
// the refusals (what is no image by its declared or its real type, what is too large however
// it arrives, what the server refuses, what is not a web address), and the end of every
// download, refused ones included.
#include "UploadTestKit.h"
#include "foundation/TRFolders.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "upload/TRDownloadHandler.h"
#include "upload/TRDownloader.h"
#include "upload/TRUploadPipeline.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// Draws pictures in memory, serves them from routes of the HTTPS fake and passes their addresses
// to a TRDownloader whose outward effects are callbacks of the fixture. The clipboard, the editor,
// saved files and started applications thus end up in lists that the tests compare. download()
// runs the event loop until no download is left, so the lists can be read right after it. They
// grow during a test, which is why many checks look at a size that must not have changed.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so the format is named here.
    image.save(&buffer, format);
    return bytes;
}

// The sides differ, so a result with width and height exchanged would not pass the size checks.
QImage picture()
{
    QImage image(120, 80, QImage::Format_RGB32);
    // The colours form a gradient that stays within a byte: the last pixel, x 119 and y 79, gives
    // 238, 237 and 198.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) & 255));
    return image;
}

// Body and declared type are independent, which lets a test announce image/png over bytes that are
// something else.
HttpsFakeReply serve(const QByteArray& body, const QByteArray& type, int status = 200)
{
    HttpsFakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = type;
    return reply;
}

// Stands in for the editor window: it keeps each image it is given and counts how often it is
// shown. It reports itself as not visible throughout, even after show().
struct RecordingEditor : TRImageEditorLink {
    QList<std::shared_ptr<TRImage>> images;
    int shows = 0;
    void setImage(const std::shared_ptr<TRImage>& image) override { images << image; }
    void show() override { ++shows; }
    bool isVisible() const override { return false; }
    void hideALittle() override { }
    void showALittle() override { }
    void _insertScreenshot(const std::shared_ptr<TRImage>&) override { }
};

class DownloaderNetTest : public ::testing::Test {
protected:
    // The characters +, / and = have to be escaped in a form body; a raw + would be read back as a
    // space and the token would no longer match.
    static inline const QString token = QStringLiteral("download-token-Qq9+/=");

    void SetUp() override
    {
        // If this fails, GoogleTest skips the test body but still runs TearDown, which copes with
        // a downloader and pipeline that were never made.
        ASSERT_TRUE(server.isRunning());
        // The addresses of the fake are set before makePipeline, so the pipeline is built with
        // them in place.
        kit.pointAt(api.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
        downloads = QDir(kit.home).filePath("Downloads/Tavrilen");
        TRDownloader::Environment environment;
        // The downloader gets bare pointers to parts of the pipeline, so the pipeline has to
        // outlive it.
        environment.uploads = &pipeline->environment();
        environment.proxy = &pipeline->proxy();
        environment.objects = kit.objects;
        environment.folder = TRFolders::tmpDir();
        environment.downloadsDir = [this] { return downloads; };
        // Asked at the time of use, so a test can take the editor away halfway by clearing
        // withEditor.
        environment.editor = [this] { return withEditor ? &editor : nullptr; };
        environment.copyImage = [this](const TRImage& image) { copiedImages << image.largestPixelSize(); };
        environment.fileSaved = [this](const QString& path) { saved << path; };
        // Records the application entry and the file path as one pair, starts nothing and reports
        // success.
        environment.openWithApplication = [this](const QString& entry, const QString& path, QString*) {
            opened << QStringList{entry, path};
            return true;
        };
        downloader = std::make_unique<TRDownloader>(environment);
    }
    void TearDown() override
    {
        EXPECT_EQ(api.problems(), QStringList());
        // The downloader goes first because its environment points into the pipeline.
        downloader.reset();
        pipeline.reset();
    }

    // Downloads the address and waits until the download has ended.
    bool download(const QString& path, const TRAfterDownloadInfo& info) { return downloadURL(server.url(path), info); }
    // True means that the download has ended, not that it succeeded: a refused one returns true as
    // well. It allows 20 seconds, then runs events for 50 ms more so that follow-up work already
    // posted can finish, and last checks that the address is no longer waited for.
    bool downloadURL(const QUrl& url, const TRAfterDownloadInfo& info)
    {
        downloader->downloadURL(url, info);
        const bool ended = waitUntil([this] { return downloader->runningCount() == 0; }, 20000);
        runEventsFor(50);
        return ended && !downloader->isWaitingFor(url);
    }
    QStringList tmpFiles() const { return QDir(TRFolders::tmpDir()).entryList(QDir::Files); }
    // Empty when no notice has been shown, so a comparison fails instead of last() being called on
    // an empty list.
    QString lastText() const { return kit.notices.shown.isEmpty() ? QString() : kit.notices.shown.last().text; }

    // Members are destroyed in reverse order, so the server outlives the api that is built on it,
    // and the kit outlives pipeline and downloader.
    HttpsFake server;
    FakeMakerApi api{server, token};
    UploadTestKit kit;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::unique_ptr<TRDownloader> downloader;
    QString downloads;
    RecordingEditor editor;
    bool withEditor = true;
    QList<QSize> copiedImages;
    QStringList saved;
    QList<QStringList> opened;
};

TEST_F(DownloaderNetTest, ADroppedLinkToAnImageIsUploadedAsAPngNamedAfterTheLink)
{
    kit.signIn(token);
    kit.settings->setAfterUploadCopyLink(1);
    server.on("GET", "/pictures/holiday.jpg",
              [](const HttpsFakeRequest&) { return serve(encoded(picture(), "JPEG"), "image/jpeg"); });
    ASSERT_TRUE(download("/pictures/holiday.jpg", TRAfterDownloadInfo::instanceForDefaultUploadService(0)));
    // The download ends before the upload does. An empty queue alone could also mean that the
    // upload has not been queued yet, so the wait asks for a received file too.
    ASSERT_TRUE(waitUntil([this] { return pipeline->manager().getQueue().empty() && !api.files().isEmpty(); }, 20000));
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    // The link ends in .jpg, but the title carries the extension of the PNG that is sent.
    EXPECT_EQ(files[0].query.value("title").toString(), "holiday.png");
    EXPECT_EQ(files[0].contentType, "image/png"); // the type follows the rewrite
    const QImage arrived = QImage::fromData(files[0].content, "PNG");
    EXPECT_EQ(arrived.size(), QSize(120, 80));
    EXPECT_EQ(kit.notices.count("text"), 0) << lastText().toStdString();
}

TEST_F(DownloaderNetTest, EachAfterDownloadActionDoesWhatItSays)
{
    server.on("GET", "/a/shot.png",
              [](const HttpsFakeRequest&) { return serve(encoded(picture(), "PNG"), "image/png"); });

    // Save: into the downloads folder, told with the tooltip; the same name again is refused.
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForSave()));
    // An ASSERT, because saved[0] is read next.
    ASSERT_EQ(saved, QStringList{downloads + "/shot.png"});
    EXPECT_EQ(QImage(saved[0]).size(), QSize(120, 80));
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForSave()));
    // The second attempt ended, but saved nothing: the list still holds the first path alone.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_TRUE(lastText().startsWith("Download failed:\n")) << lastText().toStdString();
    EXPECT_TRUE(lastText().contains("already exists")) << lastText().toStdString();

    // Copy.
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForCopyToClipboard()));
    EXPECT_EQ(copiedImages, QList<QSize>{QSize(120, 80)});
    EXPECT_EQ(lastText(), "The image is on the clipboard");

    // The editor, with what the record carries.
    auto info = TRAfterDownloadInfo::instanceForTavrEditorWithOriginalId("orig-7");
    // The owner is set on the record directly, while the original id came in through the factory
    // function. Both have to reach the image.
    info.resnapOwnerID = "owner-1";
    ASSERT_TRUE(download("/a/shot.png", info));
    ASSERT_EQ(editor.images.size(), 1);
    EXPECT_EQ(editor.shows, 1);
    // The title is the file name without its extension: shot.png becomes shot.
    EXPECT_EQ(editor.images[0]->title(), QString("shot"));
    EXPECT_EQ(editor.images[0]->originalId(), QString("orig-7"));
    EXPECT_EQ(editor.images[0]->resnapOwnerID(), QString("owner-1"));
    // Without an editor the user hears why nothing opens.
    withEditor = false;
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForTavrEditor()));
    EXPECT_EQ(lastText(), "The image editor is not available in this version");

    // The external editor gets a file of its own, started without a shell.
    kit.settings->general()->setExternalImageEditor("/usr/share/applications/gimp.desktop");
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForCopyToOpenInExternalEditor()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0], "/usr/share/applications/gimp.desktop");
    // The file has to exist after the download has ended, since the external program reads it on
    // its own time.
    EXPECT_FALSE(QImage(opened[0][1]).isNull());

    // An upload to a service that is not set up opens its page.
    ASSERT_TRUE(download("/a/shot.png", TRAfterDownloadInfo::instanceForUploadToService(5)));
    EXPECT_EQ(kit.preferences.services, QList<int>{5});
}

TEST_F(DownloaderNetTest, WhatIsNoImageOrTooLargeIsRefusedAndTheDownloadStillEnds)
{
    QByteArray page = "<!DOCTYPE html><html><head><title>Not a picture</title></head><body>";
    // Fills the page up to exactly 50000000 bytes. It is expected to fail as no image, while
    // /huge.png, three bytes longer, fails as too large, so the two sit on either side of the size
    // limit.
    page += QByteArray(50000000 - page.size(), 'x');
    QByteArray endless = encoded(picture(), "PNG");
    // A real picture followed by 62914560 zero bytes: its first bytes pass as PNG, so only the
    // size can stop it.
    endless += QByteArray(60 * 1024 * 1024, '\0');
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj << /Type /Catalog >> endobj\n";
    pdf += QByteArray(2000, ' ');
    server.on("GET", "/page.png", [page](const HttpsFakeRequest&) { return serve(page, "image/png"); });
    server.on("GET", "/endless.png", [endless](const HttpsFakeRequest&) {
        HttpsFakeReply reply = serve(endless, "image/png");
        // A chunked reply announces no length, so the downloader has to notice the size from the
        // bytes as they arrive.
        reply.chunked = true;
        return reply;
    });
    server.on("GET", "/huge.png",
              [](const HttpsFakeRequest&) { return serve(QByteArray(50000003, '\0'), "image/png"); });
    server.on("GET", "/doc.png", [pdf](const HttpsFakeRequest&) { return serve(pdf, "image/png"); });
    // Bytes with no known signature, declared as a PNG: the declared type alone must not be
    // enough.
    server.on("GET", "/noise.png",
              [](const HttpsFakeRequest&) { return serve(QByteArray(3000, '\x01'), "image/png"); });
    server.on("GET", "/index.html", [](const HttpsFakeRequest&) { return serve("<html></html>", "text/html"); });
    server.on("GET", "/gone.png", [](const HttpsFakeRequest&) { return serve("{}", "application/json", 404); });

    struct Case {
        QString path;
        QString shown;
    };
    const QString notImage = "Wrong file format, it's not an image";
    const QString tooLarge = "File is too large, downloading canceled.";
    // Covers a wrong real type, a wrong declared type, both ways of being too large and an error
    // status. The 404 is told as a server refusal, although its JSON body is no image either.
    for (const Case& c : {Case{"/page.png", notImage}, Case{"/endless.png", tooLarge}, Case{"/huge.png", tooLarge},
                          Case{"/doc.png", notImage}, Case{"/noise.png", notImage}, Case{"/index.html", notImage},
                          Case{"/gone.png", "Download failed:\nThe server answered 404 Not Found"}}) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(download(c.path, TRAfterDownloadInfo::instanceForSave()));
        EXPECT_EQ(lastText(), c.shown);
        EXPECT_TRUE(saved.isEmpty());
        // Checked after each case, so a leftover is blamed on the download that made it.
        EXPECT_EQ(tmpFiles(), QStringList()) << "a refused download left its file";
    }
    // The page and the document were refused by their first bytes, not once they had arrived.
    const QString activity = QString::fromUtf8(QJsonDocument(kit.log->activityLog()).toJson());
    // The log names the type found in the content, not the image/png that the reply declared.
    EXPECT_TRUE(activity.contains("Download refused: the content is text/html"));
    EXPECT_TRUE(activity.contains("Download refused: the content is application/pdf"));
}

TEST_F(DownloaderNetTest, OnlyWebAddressesAreFetched)
{
    // A valid picture, so that the refusal can come only from the kind of address and not from the
    // content.
    const QString local = kit.writeFile("secret.png", encoded(picture(), "PNG"));
    for (const QUrl& url : {QUrl::fromLocalFile(local), QUrl("ftp://127.0.0.1/x.png"), QUrl()}) {
        SCOPED_TRACE(url.toString().toStdString());
        ASSERT_TRUE(downloadURL(url, TRAfterDownloadInfo::instanceForSave()));
        EXPECT_TRUE(lastText().startsWith("Download failed:\n")) << lastText().toStdString();
        EXPECT_TRUE(saved.isEmpty());
    }
    // None of the three addresses led to a request at the fake.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(DownloaderNetTest, NamesAreMadeSafeAndNeverTakeAnExistingFile)
{
    struct Case {
        QString url, name;
    };
    // The name is the last part of the path, decoded. An empty part, a single dot or a double dot
    // gives download instead, also when the dots are written as %2E%2E; %20 becomes a space.
    for (const Case& c : {Case{"https://h.test/", "download"}, Case{"https://h.test/a/..", "download"},
                          Case{"https://h.test/.", "download"}, Case{"https://h.test/dir/pic%20one.png", "pic one.png"},
                          Case{"https://h.test/x/%2E%2E", "download"}})
        EXPECT_EQ(TRDownloadHandler::filenameForURL(QUrl(c.url)), c.name) << c.url.toStdString();
    // A decoded %2F would put a separator into the name and so point into another folder.
    EXPECT_FALSE(TRDownloadHandler::filenameForURL(QUrl("https://h.test/a%2Fb.png")).contains('/'));

    // A file already in the folder stays as it was.
    QDir().mkpath(TRFolders::tmpDir());
    QFile existing(TRFolders::tmpDir() + "/taken.png");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    server.on("GET", "/taken.png",
              [](const HttpsFakeRequest&) { return serve(encoded(picture(), "PNG"), "image/png"); });
    // The download would take the name taken.png, which is in use. It has to succeed all the same
    // and leave the four bytes of the existing file alone.
    ASSERT_TRUE(download("/taken.png", TRAfterDownloadInfo::instanceForCopyToClipboard()));
    EXPECT_EQ(copiedImages.size(), 1);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
}

TEST_F(DownloaderNetTest, TwoDownloadsOfOneAddressActOnceAndACancelStopsEveryDownload)
{
    server.on("GET", "/twice.png",
              [](const HttpsFakeRequest&) { return serve(encoded(picture(), "PNG"), "image/png"); });
    downloader->downloadURL(server.url("/twice.png"), TRAfterDownloadInfo::instanceForCopyToClipboard());
    // No events run between the two calls, so the second comes while the first is still under way.
    downloader->downloadURL(server.url("/twice.png"), TRAfterDownloadInfo::instanceForCopyToClipboard());
    ASSERT_TRUE(waitUntil([this] { return downloader->runningCount() == 0; }, 20000));
    EXPECT_EQ(copiedImages.size(), 1);

    server.on("GET", "/slow.png", [](const HttpsFakeRequest&) {
        HttpsFakeReply reply = serve(encoded(picture(), "PNG"), "image/png");
        // Ten seconds is longer than the three allowed after the cancel, so the downloads cannot
        // have ended by being answered.
        reply.delayMs = 10000;
        return reply;
    });
    downloader->downloadURL(server.url("/slow.png"), TRAfterDownloadInfo::instanceForSave());
    // The added query makes this a different address, so it counts as a second download and is not
    // joined to the first.
    downloader->downloadURL(server.url("/slow.png?b"), TRAfterDownloadInfo::instanceForSave());
    // With one fetch of /twice.png, the two slow requests bring the count to three, so the cancel
    // comes when both have reached the server.
    ASSERT_TRUE(waitUntil([this] { return server.requestCount() >= 3; }, 10000));
    kit.notificationCenter.post("Cancel file download from URI");
    EXPECT_TRUE(waitUntil([this] { return downloader->runningCount() == 0; }, 3000));
    server.release();
    EXPECT_TRUE(saved.isEmpty());
}

} // namespace
