// The upload in parts against the maker's API fake and its object store, over HTTPS on
// loopback: the routing picks it for large items, parts survive dropped connections, expired
// signatures and refusals, the queue pauses and cancels it, and a file that changes under it
// fails it cleanly. The pipeline's clock runs a hundred times faster, so back-offs of seconds
// pass in milliseconds.
#include "UploadTestKit.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeObjectStore.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/ScaledScheduler.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenComplex.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray noise(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state);
    }
    return bytes;
}

class UploadTavrilenComplexNetTest : public ::testing::Test {
protected:
    static inline const QString token = QStringLiteral("multipart-net-tk+/=&%7");

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(store.isRunning());
        api.setObjectStore(&store);
        kit.pointAt(api.endpoints());
        kit.signIn(token);
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        EXPECT_EQ(api.problems(), QStringList());
        EXPECT_EQ(store.problems(), QStringList());
        EXPECT_FALSE(kit.logText().contains(token.toUtf8()));
        EXPECT_FALSE(kit.logText().contains("X-Signature=")) << "a signed address reached the logs";
        pipeline.reset();
    }

    // A file of the size, chosen for upload as the user chooses one.
    std::shared_ptr<TRUploadObject> file(qint64 size, const QString& name = QStringLiteral("archive.bin"))
    {
        content = noise(size);
        path = kit.writeFile(name, content);
        return TRUploadObject::initWithFilepath(path, kit.objects);
    }
    // The handler the routing queued for it.
    std::shared_ptr<TRUploadTavrilenComplex> upload(const std::shared_ptr<TRUploadObject>& object)
    {
        EXPECT_TRUE(pipeline->proxy().uploadObject(object, 0));
        const auto queued = pipeline->manager().getQueue();
        if (queued.size() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<TRUploadTavrilenComplex>(queued[0]);
    }
    bool finished(int timeoutMs = 30000)
    {
        const bool done = waitUntil(
            [this] { return pipeline->manager().getQueue().empty() && pipeline->manager().windingDownCount() == 0; },
            timeoutMs);
        runEventsFor(100);
        return done;
    }
    FakeMakerApi::MultipartUpload only() const
    {
        const auto uploads = api.multipartUploads();
        EXPECT_EQ(uploads.size(), 1);
        return uploads.value(0);
    }
    // Waits until the API confirmed the part (0-based).
    bool partConfirmed(int part)
    {
        return waitUntil(
            [&] { return !api.multipartUploads().isEmpty() && api.multipartUploads()[0].confirmedParts > part; },
            20000);
    }

    ScaledScheduler clock{0.01};
    HttpsFake server;
    FakeObjectStore store;
    FakeMakerApi api{server, token};
    UploadTestKit kit{nullptr, &clock};
    std::unique_ptr<TRUploadPipeline> pipeline;
    QByteArray content;
    QString path;
};

TEST_F(UploadTavrilenComplexNetTest, ALargeFileGoesInPartsAndADroppedConnectionResumesAtThePartItBroke)
{
    const auto object = file(18000001);
    // The connection breaks in the middle of the second part.
    store.failPart(1, FakeObjectStore::Fault::Drop);
    const auto handler = upload(object);
    ASSERT_TRUE(handler) << "the routing did not choose the upload in parts";
    ASSERT_TRUE(finished());

    const auto done = only();
    // The network layer may try a broken PUT again on its own before it gives up.
    EXPECT_GE(store.drops(), 1);
    EXPECT_EQ(store.partSizes(done.id), (QList<qint64>{6000000, 6000000, 6000000, 1}));
    // The first part went once: the upload went on from the second, not from the start.
    EXPECT_EQ(store.attempts(done.id), (QMap<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(done.confirmedParts, 4);
    EXPECT_EQ(sha256(done.content), sha256(content));
    EXPECT_EQ(done.query.value("title").toString(), "archive.bin");
    EXPECT_EQ(done.query.value("size").toDouble(), 18000001.0);

    const QString link = FakeMakerApi::siteUrl().toString() + "/file/" + done.fileId;
    EXPECT_EQ(kit.copied, QStringList{link});
    ASSERT_EQ(kit.historyLines().size(), 1);
    EXPECT_TRUE(kit.historyLines()[0].contains(link));
    EXPECT_EQ(kit.notices.count("success"), 1);
}

TEST_F(UploadTavrilenComplexNetTest, ExpiredSignaturesAndBusyStoresAreRetriedAtNewAddresses)
{
    const auto object = file(13000000);
    store.failPart(2, FakeObjectStore::Fault::ServerError, 2);
    upload(object);
    ASSERT_TRUE(partConfirmed(0));
    // Every address handed out so far stops working, the one of the second part among them.
    store.expireSignatures();
    ASSERT_TRUE(finished());
    const auto done = only();
    EXPECT_FALSE(done.fileId.isEmpty());
    EXPECT_EQ(sha256(done.content), sha256(content));
    EXPECT_GE(store.attempts(done.id).value(1), 1);
    EXPECT_EQ(store.attempts(done.id).value(2), 3); // two 503s, then stored
    EXPECT_EQ(kit.historyLines().size(), 1);
    EXPECT_EQ(kit.notices.count("text"), 0);
}

TEST_F(UploadTavrilenComplexNetTest, AStoreThatNeverNamesThePartFailsTheUploadVisiblyAndCancelsIt)
{
    const auto object = file(9000000);
    store.failPart(0, FakeObjectStore::Fault::NoETag, 5);
    upload(object);
    ASSERT_TRUE(finished());
    const auto done = only();
    EXPECT_TRUE(done.cancelled);
    EXPECT_TRUE(done.fileId.isEmpty());
    EXPECT_EQ(store.attempts(done.id).value(0), 5);
    EXPECT_FALSE(store.hasUpload(done.id));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown.last().text, "Upload failed: the storage did not accept part 1 of 2");
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(UploadTavrilenComplexNetTest, APausedUploadSendsNothingUntilResumedAndThenGoesOnFromItsPart)
{
    const auto object = file(18000000);
    upload(object);
    ASSERT_TRUE(partConfirmed(0));
    pipeline->manager().pauseProgress();
    EXPECT_EQ(pipeline->manager().pauseState(), TRProgressItem::PauseState::Paused);
    runEventsFor(300); // a minute and more of the upload's clock
    const int requests = server.requestCount(), puts = store.putCount();
    runEventsFor(500);
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(store.putCount(), puts);

    pipeline->manager().resumeProgress();
    ASSERT_TRUE(finished());
    const auto done = only();
    EXPECT_EQ(store.attempts(done.id).value(0), 1);
    EXPECT_EQ(sha256(done.content), sha256(content));
    EXPECT_EQ(kit.historyLines().size(), 1);
}

TEST_F(UploadTavrilenComplexNetTest, ACancelLeavesNoObjectAndNoHistoryLine)
{
    const auto object = file(18000000);
    const auto handler = upload(object);
    ASSERT_TRUE(partConfirmed(0));
    pipeline->manager().cancelProgress();
    EXPECT_TRUE(pipeline->manager().getQueue().empty()); // at once, while the server is told
    ASSERT_TRUE(finished());
    const auto done = only();
    EXPECT_TRUE(done.cancelled);
    EXPECT_TRUE(done.fileId.isEmpty());
    // The store hears of the cancel from the API on its own time.
    EXPECT_TRUE(waitUntil([&] { return !store.hasUpload(done.id); }, 10000));
    runEventsFor(300);
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_EQ(kit.notices.count("success"), 0);
}

TEST_F(UploadTavrilenComplexNetTest, AFileCutShortWhileUploadingFailsWithAMessageNotACrash)
{
    const auto object = file(18000000);
    upload(object);
    ASSERT_TRUE(partConfirmed(0));
    QFile(path).resize(6500000);
    ASSERT_TRUE(finished());
    const auto done = only();
    EXPECT_TRUE(done.cancelled);
    EXPECT_TRUE(done.fileId.isEmpty());
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown.last().text,
              "Upload failed: the file \"archive.bin\" changed while it was being uploaded");
    EXPECT_TRUE(kit.historyLines().isEmpty());
}

TEST_F(UploadTavrilenComplexNetTest, AnImageInPartsGetsItsPreviewAndItsDirectLink)
{
    kit.settings->setAfterUploadCopyLink(2);
    content = noise(8500000);
    path = kit.writeFile("large.png", content);
    const auto object = TRUploadObject::initWithFilepath(path, "image/png", 8500000, kit.objects);
    object->setPreview("preview-bytes", "image/png");
    upload(object);
    ASSERT_TRUE(finished());
    const auto done = only();
    ASSERT_TRUE(done.preview);
    EXPECT_EQ(done.preview->content, "preview-bytes");
    EXPECT_EQ(done.preview->contentType, "image/png");
    EXPECT_EQ(kit.copied, QStringList{FakeMakerApi::siteUrl().toString() + "/direct/" + done.fileId});
}

} // namespace
