// The multipart upload to the maker's cloud as a state machine: a scripted transport answers
// each step and PUT as the test says, and a manual clock runs the waits, so the retries and
// their back-off are checked to the millisecond without sleeping.
#include "upload/TRUploadTavrilenComplex.h"

#include "UploadTestKit.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestMovies.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRServerManager.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadPipeline.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrilen::test;
using namespace std::chrono_literals;

namespace {

// Records every call and keeps its callbacks until the test answers it.
class ScriptedTransport : public TRMultipartTransport {
public:
    struct Step {
        QString path;
        QJsonObject parameters;
        std::optional<Preview> preview;
        StepReply reply;
        Failure failure;
    };
    struct Put {
        QUrl url;
        Headers headers;
        TRUploadPart part;
        QByteArray body;
        PartProgress progress;
        PartReply reply;
        Failure failure;
    };

    void sendStep(const QString& path, const QJsonObject& parameters, const std::optional<Preview>& preview,
                  StepReply reply, Failure failure) override
    {
        steps.append({path, parameters, preview, std::move(reply), std::move(failure)});
        stepOpen = true;
    }
    void putPart(const QUrl& url, const Headers& headers, const TRUploadPart& part, PartProgress progress,
                 PartReply reply, Failure failure) override
    {
        // What a transport would send, read when the PUT starts.
        puts.append({url, headers, part, part.bytes().value_or(QByteArray()), std::move(progress), std::move(reply),
                     std::move(failure)});
        putOpen = true;
    }
    void cancelStep() override
    {
        if (stepOpen)
            ++stepCancels;
        stepOpen = false;
    }
    void cancelPart() override
    {
        if (putOpen)
            ++putCancels;
        putOpen = false;
    }

    QStringList paths() const
    {
        QStringList list;
        for (const Step& step : steps)
            list << step.path.section('/', -1);
        return list;
    }
    // Answers the open step.
    void reply(const QJsonObject& json)
    {
        ASSERT_TRUE(stepOpen) << "no step is waiting for an answer";
        stepOpen = false;
        const Step step = steps.last();
        step.reply(QJsonDocument(json).toJson());
    }
    void replyRaw(const QByteArray& body)
    {
        ASSERT_TRUE(stepOpen);
        stepOpen = false;
        const Step step = steps.last();
        step.reply(body);
    }
    void failStep()
    {
        ASSERT_TRUE(stepOpen);
        stepOpen = false;
        const Step step = steps.last();
        step.failure(TRError{"QNetworkReply", 2, "Connection closed", {}});
    }
    void answerPut(int status, std::optional<QByteArray> etag)
    {
        ASSERT_TRUE(putOpen) << "no PUT is waiting for an answer";
        putOpen = false;
        const Put put = puts.last();
        PartResponse response;
        response.status = status;
        response.headers.append(qMakePair(QByteArray("Server"), QByteArray("store")));
        if (etag)
            response.headers.append(qMakePair(QByteArray("ETag"), *etag));
        put.reply(response);
    }
    void failPut()
    {
        ASSERT_TRUE(putOpen);
        putOpen = false;
        const Put put = puts.last();
        put.failure(TRError{"QNetworkReply", 2, "Connection closed", {}});
    }

    QList<Step> steps;
    QList<Put> puts;
    bool stepOpen = false;
    bool putOpen = false;
    int stepCancels = 0;
    int putCancels = 0;
};

struct ComplexUploadListener : TRUploadConnectionDelegate {
    int successes = 0, failures = 0, wrongCredentials = 0;
    void uploadSuccessful() override { ++successes; }
    void uploadFailed() override { ++failures; }
    void uploadWrongCredentials() override { ++wrongCredentials; }
};

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xFF);
    return bytes;
}

QJsonObject address(int n)
{
    return QJsonObject{
        {"result", true},
        {"upload_key", QStringLiteral("key-%1").arg(n)},
        {"upload_url", QStringLiteral("https://store.test/part-%1?X-Signature=sig%1").arg(n)},
        {"headers", QJsonArray{QJsonObject{{"name", "Content-Type"}, {"value", "application/octet-stream"}},
                               QJsonObject{{"name", "x-store-acl"}, {"value", "private"}}}}};
}

class UploadTavrilenComplexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit.signIn(token);
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        handler.reset();
        pipeline.reset();
    }

    // A file item of the size, queued with a scripted transport.
    void upload(qint64 size, const QString& name = QStringLiteral("big.bin"))
    {
        content = pattern(size);
        path = kit.writeFile(name, content);
        object = TRUploadObject::initWithFilepath(path, QStringLiteral("application/octet-stream"), std::uint64_t(size),
                                                  kit.objects);
        ASSERT_TRUE(object);
        queue();
    }
    void queue()
    {
        auto scripted = std::make_unique<ScriptedTransport>();
        transport = scripted.get();
        handler = TRServerHandler::make<TRUploadTavrilenComplex>(object, pipeline->environment(), pipeline->links(),
                                                                 std::move(scripted));
        handler->setDelegate(&listener);
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
    }
    // Waits until the part's bytes have been read and its PUT is out.
    bool putSent(int count)
    {
        return waitUntil([&] { return transport->puts.size() == count; });
    }
    // Confirms the parts one by one until `parts` PUTs were answered.
    void storeParts(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            ASSERT_TRUE(putSent(i + 1)) << "part " << i;
            transport->answerPut(200, QByteArray("\"etag-") + QByteArray::number(i) + '"');
            ASSERT_EQ(transport->paths().last(), "confirm_part");
            transport->reply(address(100 + i));
        }
    }
    int failuresShown() const { return kit.notices.count("text") + kit.notices.count("apiError"); }

    static inline const QString token = QStringLiteral("complex-token-Xy7+/=");
    ManualScheduler clock;
    UploadTestKit kit{nullptr, &clock};
    std::unique_ptr<TRUploadPipeline> pipeline;
    QByteArray content;
    QString path;
    std::shared_ptr<TRUploadObject> object;
    std::shared_ptr<TRUploadTavrilenComplex> handler;
    ScriptedTransport* transport = nullptr;
    ComplexUploadListener listener;
};

TEST(UploadTavrilenComplexSizes, PartsAreSixMillionBytesTheLastExceptedAndWaitsGrowWithTheSquare)
{
    for (const std::uint64_t size : {8000000ull, 100000000ull, 10000000000ull})
        EXPECT_EQ(TRUploadTavrilenComplex::chunkSizeForFileSize(size), 6000000u) << size;
    struct Case {
        std::uint64_t size, parts;
    };
    for (const Case& c : {Case{8000000, 2}, Case{12000000, 2}, Case{12000001, 3}, Case{18000000, 3}, Case{18000001, 4},
                          Case{0, 1}, Case{1, 1}})
        EXPECT_EQ(TRUploadTavrilenComplex::chunkCountForFileSize(c.size), c.parts) << c.size;
    EXPECT_EQ(TRUploadTavrilenComplex::retryDelay(1), 4s);
    EXPECT_EQ(TRUploadTavrilenComplex::retryDelay(3), 36s);
    EXPECT_EQ(TRUploadTavrilenComplex::retryDelay(6), 144s);
}

TEST_F(UploadTavrilenComplexTest, TheItemGoesPartByPartEachToTheAddressItsConfirmationHandedOut)
{
    upload(18000001);
    ASSERT_EQ(transport->paths(), QStringList{"create"});
    const QJsonObject create = transport->steps[0].parameters;
    EXPECT_EQ(create.value("access_token").toString(), token);
    EXPECT_EQ(create.value("title").toString(), "big.bin");
    EXPECT_EQ(create.value("mime_type").toString(), "application/octet-stream");
    EXPECT_EQ(create.value("size").toDouble(), 18000001.0);
    EXPECT_FALSE(create.contains("folder_id"));
    transport->reply(address(0));

    for (int part = 0; part < 4; ++part) {
        ASSERT_TRUE(putSent(part + 1));
        const auto& put = transport->puts[part];
        // Each PUT goes where the previous step said, with exactly the headers it said.
        EXPECT_EQ(put.url, QUrl(address(part == 0 ? 0 : 99 + part).value("upload_url").toString()));
        EXPECT_EQ(put.headers, (TRMultipartTransport::Headers{{"Content-Type", "application/octet-stream"},
                                                              {"x-store-acl", "private"}}));
        const qint64 offset = qint64(part) * 6000000;
        EXPECT_EQ(put.body, content.mid(offset, part == 3 ? 1 : 6000000)) << "part " << part;
        put.progress(put.body.size() / 2);
        if (part == 1) {
            // Half of the second of three full parts: a quarter of the whole, give or take the last byte.
            EXPECT_NEAR(handler->currentProgress().progress, 9000000.0 / 18000001.0, 1e-9);
            EXPECT_EQ(handler->currentProgress().action, "Uploading");
            EXPECT_EQ(handler->currentProgress().object, "file");
        }
        transport->answerPut(200, QByteArray("\"etag-") + QByteArray::number(part) + '"');
        const auto confirm = transport->steps.last();
        EXPECT_EQ(confirm.path, "rpc/file/multipart_upload/confirm_part");
        EXPECT_EQ(confirm.parameters.value("upload_key").toString(),
                  part == 0 ? "key-0" : QStringLiteral("key-%1").arg(99 + part));
        EXPECT_EQ(confirm.parameters.value("etag").toString(), QStringLiteral("\"etag-%1\"").arg(part));
        transport->reply(address(100 + part));
    }
    // The fourth part's confirmation is followed by the confirm step, not by a fifth PUT.
    EXPECT_EQ(transport->puts.size(), 4);
    ASSERT_EQ(transport->paths().last(), "confirm");
    EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-103");
    EXPECT_EQ(transport->steps.last().parameters.value("access_token").toString(), token);
    EXPECT_EQ(handler->currentProgress().action, "Waiting");
    transport->reply({{"result", true}, {"file_id", "F42"}});

    // Finished: out of the queue at once, the item kept until the link step has run.
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_EQ(pipeline->manager().windingDownCount(), 1u);
    EXPECT_EQ(listener.successes, 1);
    clock.advance(TRURLHandler::delay);
    EXPECT_EQ(kit.copied, QStringList{"https://tavrilen.com/file/F42"});
    EXPECT_EQ(kit.historyLines().size(), 1);
    EXPECT_EQ(pipeline->manager().windingDownCount(), 0u);
    EXPECT_FALSE(transport->paths().contains("cancel"));
}

TEST_F(UploadTavrilenComplexTest, AStoreAnswerWithoutETagOrWithout2xxIsRetriedAtANewAddressAfterTheWaits)
{
    struct Case {
        const char* name;
        int status;
        std::optional<QByteArray> etag;
    };
    for (const Case& c : {Case{"no ETag", 200, std::nullopt}, Case{"a 500 that names an ETag", 500, "\"e\""},
                          Case{"an expired signature", 403, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        upload(8000000);
        transport->reply(address(0));
        ASSERT_TRUE(putSent(1));
        const int logged = int(kit.log->errorLog().size());
        transport->answerPut(c.status, c.etag);
        EXPECT_EQ(transport->paths(), QStringList{"create"}) << "the part was confirmed";
        EXPECT_EQ(int(kit.log->errorLog().size()), logged + 1);
        EXPECT_EQ(handler->errCount(), 1u);
        clock.advance(1499ms);
        clock.advance(3999ms);
        EXPECT_EQ(transport->paths(), QStringList{"create"});
        clock.advance(2ms); // 1.5 s, then 4 s
        ASSERT_EQ(transport->paths().last(), "resign_part");
        EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-0");
        transport->reply(address(7));
        ASSERT_TRUE(putSent(2));
        EXPECT_EQ(transport->puts[1].url, QUrl(address(7).value("upload_url").toString()));
        EXPECT_EQ(transport->puts[1].body, content.left(6000000)); // the same part again
        pipeline->manager().cancelProgress();
        transport->reply({{"result", true}});
    }
}

TEST_F(UploadTavrilenComplexTest, TheFifthRefusedPartInARowFailsTheUploadAndTellsTheUser)
{
    upload(8000000);
    transport->reply(address(0));
    for (int attempt = 1; attempt <= 5; ++attempt) {
        ASSERT_TRUE(putSent(attempt)) << attempt;
        transport->answerPut(200, std::nullopt);
        if (attempt == 5)
            break;
        clock.advance(1500ms + TRUploadTavrilenComplex::retryDelay(std::uint64_t(attempt)));
        ASSERT_EQ(transport->paths().last(), "resign_part") << attempt;
        transport->reply(address(attempt));
    }
    // Told, not silent: the listener, the user, and the server's upload is cancelled.
    EXPECT_EQ(listener.failures, 1);
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown.last().text, "Upload failed: the storage did not accept part 1 of 2");
    ASSERT_EQ(transport->paths().last(), "cancel");
    EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-4");
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_EQ(pipeline->manager().windingDownCount(), 1u); // until the server answers the cancel
    transport->reply({{"result", true}});
    EXPECT_EQ(pipeline->manager().windingDownCount(), 0u);
    clock.advance(10s);
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(UploadTavrilenComplexTest, ACreateThatFailsFiveTimesGoesOnTheSixthTimeAndFailsOnTheSixthFailure)
{
    for (const bool sixthSucceeds : {true, false}) {
        SCOPED_TRACE(sixthSucceeds);
        kit.notices.shown.clear();
        upload(8000000);
        for (int failure = 1; failure <= 5; ++failure) {
            transport->failStep();
            const auto wait = 1500ms + TRUploadTavrilenComplex::retryDelay(std::uint64_t(failure));
            clock.advance(wait - 1ms);
            EXPECT_EQ(transport->steps.size(), failure) << "tried again too early after failure " << failure;
            EXPECT_FALSE(handler->isActive()); // waiting: the queue may resume it
            clock.advance(1ms);
            ASSERT_EQ(transport->steps.size(), failure + 1) << failure;
            EXPECT_EQ(transport->paths().last(), "create");
        }
        if (sixthSucceeds) {
            transport->reply(address(0));
            EXPECT_TRUE(putSent(1));
            EXPECT_EQ(handler->errCount(), 0u);
            pipeline->manager().cancelProgress();
            transport->reply({{"result", true}});
        } else {
            transport->failStep();
            EXPECT_EQ(listener.failures, 1);
            ASSERT_EQ(kit.notices.count("text"), 1);
            EXPECT_TRUE(kit.notices.shown.last().text.startsWith("Connection failure:\n"));
            EXPECT_TRUE(pipeline->manager().getQueue().empty());
            // Nothing was opened on the server: nothing to cancel.
            EXPECT_EQ(transport->paths().count("cancel"), 0);
        }
        listener = {};
    }
}

TEST_F(UploadTavrilenComplexTest, AConfirmThatFailsIsTriedEveryOneAndAHalfSecondsUntilTheSeventhFailure)
{
    upload(8000000);
    transport->reply(address(0));
    storeParts(0, 2);
    ASSERT_EQ(transport->paths().last(), "confirm");
    for (int failure = 1; failure <= 6; ++failure) {
        transport->failStep();
        clock.advance(1499ms);
        EXPECT_EQ(transport->paths().count("confirm"), failure);
        clock.advance(1ms);
        ASSERT_EQ(transport->paths().count("confirm"), failure + 1) << failure;
    }
    transport->failStep();
    EXPECT_EQ(listener.failures, 1);
    EXPECT_EQ(failuresShown(), 1);
    EXPECT_EQ(transport->paths().last(), "cancel");
}

TEST_F(UploadTavrilenComplexTest, ABrokenPutIsResignedAfterItsBackOffAndTheFailuresOfOnePartAddUp)
{
    upload(8000000);
    transport->reply(address(0));
    ASSERT_TRUE(putSent(1));
    transport->failPut();
    clock.advance(3999ms); // no 1.5 s wait before a broken PUT's back-off
    EXPECT_EQ(transport->paths(), QStringList{"create"});
    clock.advance(1ms);
    ASSERT_EQ(transport->paths().last(), "resign_part");
    transport->reply(address(1));
    ASSERT_TRUE(putSent(2));
    // The resign did not reset the count: the second failure of the part waits 16 s.
    transport->failPut();
    clock.advance(15999ms);
    EXPECT_EQ(transport->paths().count("resign_part"), 1);
    clock.advance(1ms);
    EXPECT_EQ(transport->paths().count("resign_part"), 2);
    transport->reply(address(2));
    ASSERT_TRUE(putSent(3));
    transport->answerPut(200, "\"ok\"");
    transport->reply(address(3));
    EXPECT_EQ(handler->errCount(), 0u); // the confirmed part resets it
    pipeline->manager().cancelProgress();
}

TEST_F(UploadTavrilenComplexTest, StoppingTwiceSendsOneCancelAndPauseResumeGoesOnFromThePartItWasAt)
{
    upload(18000000);
    transport->reply(address(0));
    storeParts(0, 1);
    ASSERT_TRUE(putSent(2));
    transport->puts[1].progress(3000000);

    pipeline->manager().pauseProgress();
    EXPECT_EQ(pipeline->manager().pauseState(), TRProgressItem::PauseState::Paused);
    EXPECT_FALSE(handler->isActive());
    EXPECT_EQ(transport->putCancels, 1);
    // Neither a finished neighbour nor the clock wakes it.
    pipeline->manager().reprofileQueue();
    clock.advance(1h);
    EXPECT_EQ(transport->steps.size(), 2);
    EXPECT_EQ(transport->puts.size(), 2);

    pipeline->manager().resumeProgress();
    EXPECT_EQ(pipeline->manager().pauseState(), TRProgressItem::PauseState::Running);
    ASSERT_EQ(transport->paths().last(), "resign_part");
    EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-100");
    transport->reply(address(5));
    ASSERT_TRUE(putSent(3));
    EXPECT_EQ(transport->puts[2].body, content.mid(6000000, 6000000)); // the second part, not the first

    handler->stop();
    handler->stop();
    EXPECT_EQ(transport->paths().count("cancel"), 1);
    EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-5");
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    transport->reply({{"result", true}});
    EXPECT_EQ(pipeline->manager().windingDownCount(), 0u);
    EXPECT_EQ(listener.successes, 0);
}

TEST_F(UploadTavrilenComplexTest, AStepInFlightWhenPausedIsLetFinishAndTheUploadHaltsAfterIt)
{
    upload(18000000);
    transport->reply(address(0));
    ASSERT_TRUE(putSent(1));
    transport->answerPut(200, "\"e0\"");
    ASSERT_EQ(transport->paths().last(), "confirm_part");
    // The server may already have confirmed the part: its reply, with the next key, is kept.
    handler->pause();
    EXPECT_EQ(transport->stepCancels, 0);
    transport->reply(address(1));
    EXPECT_EQ(handler->curChunk(), 1u);
    EXPECT_EQ(handler->uploadKey(), "key-1");
    runEventsFor(50);
    EXPECT_EQ(transport->puts.size(), 1) << "the next part went while paused";
    // Resumed before the step came back, the upload just goes on when it does.
    handler->resume();
    ASSERT_EQ(transport->paths().last(), "resign_part");
    EXPECT_EQ(transport->steps.last().parameters.value("upload_key").toString(), "key-1");
    handler->pause();
    handler->resume();
    EXPECT_EQ(transport->paths().count("resign_part"), 1);
    transport->reply(address(2));
    EXPECT_TRUE(putSent(2));
    EXPECT_EQ(transport->puts[1].body, content.mid(6000000, 6000000));
    pipeline->manager().cancelProgress();
}

TEST_F(UploadTavrilenComplexTest, AResumeAfterEveryPartWasConfirmedConfirmsTheUpload)
{
    upload(8000000);
    transport->reply(address(0));
    storeParts(0, 2);
    ASSERT_EQ(transport->paths().last(), "confirm");
    transport->failStep(); // tried again 1.5 s later…
    handler->pause(); // …unless paused
    clock.advance(1h);
    EXPECT_EQ(transport->paths().count("confirm"), 1);
    handler->resume();
    ASSERT_EQ(transport->paths().count("confirm"), 2);
    transport->reply({{"result", true}, {"file_id", "F1"}});
    EXPECT_EQ(listener.successes, 1);
}

TEST_F(UploadTavrilenComplexTest, APreviewIsSentForAMovieAndNotForADocument)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg makes the test movie (tools/deps)";
    // A real movie, made large enough to go in parts; the document is no picture at all. Each is
    // made an item as a file handed over is: the item makes its own preview, or none.
    const QString movie = kit.home + "/clip.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 1.0, 320, 240));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(pattern(8000000 - file.size()));
    }
    const QString paper = kit.writeFile("paper.pdf", pattern(8000000));
    struct Case {
        QString path;
        bool preview;
    };
    for (const Case& c : {Case{movie, true}, Case{paper, false}}) {
        SCOPED_TRACE(c.path.toStdString());
        object = TRUploadObject::initWithFilepath(c.path, kit.objects);
        ASSERT_TRUE(object);
        queue();
        transport->reply(address(0));
        storeParts(0, 2);
        transport->reply({{"result", true}, {"file_id", "F9"}});
        if (c.preview) {
            ASSERT_EQ(transport->paths().last(), "add");
            EXPECT_EQ(transport->steps.last().parameters.value("file_id").toString(), "F9");
            ASSERT_TRUE(transport->steps.last().preview);
            // The movie's first picture, its shorter side 200.
            const QImage preview = QImage::fromData(transport->steps.last().preview->data);
            EXPECT_EQ(preview.size(), QSize(267, 200));
            EXPECT_EQ(transport->steps.last().preview->mime, "image/png");
            EXPECT_EQ(listener.successes, 0);
            transport->reply({{"result", true}});
        } else {
            EXPECT_NE(transport->paths().last(), "add");
        }
        EXPECT_EQ(listener.successes, 1);
        listener = {};
    }
}

TEST_F(UploadTavrilenComplexTest, RefusedCreatesAreShownAndAWrongTokenSignsTheAccountOut)
{
    upload(8000000);
    transport->reply({{"result", false}, {"error", 999}, {"error_description", "nope"}});
    ASSERT_EQ(kit.notices.count("apiError"), 1);
    EXPECT_EQ(kit.notices.shown.last().title, "Upload failed");
    EXPECT_EQ(listener.failures, 1);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());

    upload(8000000);
    transport->reply({{"result", false}, {"error_description", "wrong token"}});
    EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
    EXPECT_EQ(kit.notices.shown.last().text, "Your Tavrilen session has expired. Please sign in again");
}

TEST_F(UploadTavrilenComplexTest, AFileChangedOrCutShortUnderTheUploadFailsItWithAMessage)
{
    struct Case {
        const char* name;
        std::function<void(QFile&)> change;
        QString shown;
    };
    const QList<Case> cases{
        {"cut short", [](QFile& file) { ASSERT_TRUE(file.resize(7000000)); },
         "Upload failed: the file \"big.bin\" changed while it was being uploaded"},
        {"written over",
         [](QFile& file) {
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(6500000);
             file.write("changed");
             file.close();
             // Some file systems keep the time in coarse steps: the size tells for certain.
             ASSERT_TRUE(file.resize(file.size() + 1));
         },
         "Upload failed: the file \"big.bin\" changed while it was being uploaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.notices.shown.clear();
        upload(18000000);
        transport->reply(address(0));
        storeParts(0, 1);
        ASSERT_TRUE(putSent(2));
        QFile file(path);
        c.change(file);
        transport->answerPut(200, "\"e1\"");
        transport->reply(address(2));
        ASSERT_TRUE(waitUntil([&] { return transport->paths().last() == "cancel"; }))
            << transport->paths().join(",").toStdString();
        EXPECT_EQ(transport->puts.size(), 2) << "a part of the changed file was sent";
        EXPECT_EQ(listener.failures, 1);
        ASSERT_GE(kit.notices.count("text"), 1);
        EXPECT_EQ(kit.notices.shown.last().text, c.shown);
        transport->reply({{"result", true}});
        listener = {};
    }
}

TEST_F(UploadTavrilenComplexTest, AFileThatChangedAfterItsLastPartWasReadIsNotConfirmed)
{
    upload(8000000);
    transport->reply(address(0));
    storeParts(0, 1);
    ASSERT_TRUE(putSent(2));
    QFile file(path);
    ASSERT_TRUE(file.resize(9000000));
    transport->answerPut(200, "\"e1\"");
    transport->reply(address(2));
    EXPECT_EQ(transport->paths().count("confirm"), 0);
    EXPECT_EQ(transport->paths().last(), "cancel");
    EXPECT_EQ(listener.failures, 1);
}

TEST_F(UploadTavrilenComplexTest, WithoutATokenNothingIsSentAndTheUserIsAskedToSignIn)
{
    kit.settings->accounts()->tavrilen()->clearAccount();
    upload(8000000);
    EXPECT_TRUE(transport->steps.isEmpty());
    EXPECT_EQ(listener.wrongCredentials, 1);
    EXPECT_EQ(kit.notices.shown.last().text, "You are not authorized. Please enter");
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

} // namespace

TEST_F(UploadTavrilenComplexTest, HeadersThatWouldBreakTheRequestAreNeverSent)
{
    struct Case {
        const char* name;
        QString header, value;
    };
    for (const Case& c : {Case{"a line break in a value", "x-store-acl", "private\r\nX-Injected: 1"},
                          Case{"a bare line feed in a name", "x-store\nacl", "private"},
                          Case{"a colon in a name", "Host: evil.test\r\nx", "1"}}) {
        SCOPED_TRACE(c.name);
        const int failures = listener.failures;
        upload(8000000);
        QJsonObject reply = address(0);
        reply["headers"] = QJsonArray{QJsonObject{{"name", c.header}, {"value", c.value}}};
        transport->reply(reply);
        runEventsFor(50);
        EXPECT_TRUE(transport->puts.isEmpty());
        EXPECT_EQ(listener.failures, failures + 1);
        ASSERT_EQ(transport->paths().last(), "cancel");
        transport->reply({{"result", true}});
        EXPECT_TRUE(pipeline->manager().getQueue().empty());
    }
}
