// The behaviour every upload service must show, as a table of cases over the services that
// joined (each instantiates the suite in its own NetTest file with its UploadServiceFixture).
#include "support/OneSharedThread.h"
#include "support/QtPrinters.h"
#include "upload/conformance/UploadConformance.h"

#include <algorithm>

namespace tavrilen::test {

TEST_P(UploadConformance, ASmallFileArrivesWhole)
{
    const QByteArray content = bytes(10 * 1024);
    upload(file("small.bin", content));
    ASSERT_TRUE(finish());
    const auto stored = service->stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].bytes, content);
    EXPECT_TRUE(stored[0].name.contains("small")) << stored[0].name.toStdString();
    expectOneLink();
}

TEST_P(UploadConformance, AnEmptyFileArrivesEmpty)
{
    upload(file("empty.txt", QByteArray()));
    ASSERT_TRUE(finish());
    const auto stored = service->stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].bytes.isEmpty());
    expectOneLink();
}

TEST_P(UploadConformance, ANameWithSpacesAndOtherScriptsKeepsThem)
{
    const QString name = QStringLiteral("Снимок экрана 2024 № 5 — ☃.png");
    upload(file(name, bytes(2048)));
    ASSERT_TRUE(finish());
    const auto stored = service->stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].name.contains(service->expectedName(QStringLiteral("Снимок экрана 2024"))))
        << stored[0].name.toStdString();
    expectOneLink();
}

TEST_P(UploadConformance, AnItemGoesIntoANestedFolder)
{
    if (!service->useFolder(QStringLiteral("nested/deeper")))
        GTEST_SKIP() << "the service has no folders";
    const QByteArray content = bytes(5000);
    upload(file("inside.bin", content));
    ASSERT_TRUE(finish());
    const auto stored = service->stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].name.endsWith(QStringLiteral("nested/deeper/inside.bin"))) << stored[0].name.toStdString();
    EXPECT_EQ(stored[0].bytes, content);
    expectOneLink();
}

TEST_P(UploadConformance, ALargeFileArrivesWholeTheWayTheServiceTakesLargeFiles)
{
    const qint64 size = service->largeFileSize();
    if (size == 0)
        GTEST_SKIP() << "the service takes every file the same way";
    const QByteArray content = bytes(int(size));
    upload(file("large.bin", content));
    ASSERT_TRUE(finish(1, 120000));
    const auto stored = service->stored();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].bytes == content) << "the stored bytes differ from the file";
    EXPECT_TRUE(stored[0].name.contains("large")) << stored[0].name.toStdString();
    expectOneLink();
}

TEST_P(UploadConformance, AServerErrorEndsTheUploadAndIsShown)
{
    service->serve(UploadServiceFixture::Behaviour::ServerError);
    upload(file("error.bin", bytes(4096)));
    ASSERT_TRUE(finish());
    expectFailureShown();
}

TEST_P(UploadConformance, AConnectionDroppedMidBodyEndsTheUploadAndIsShown)
{
    service->serve(UploadServiceFixture::Behaviour::DropMidBody);
    upload(file("dropped.bin", bytes(3 * 1024 * 1024)));
    ASSERT_TRUE(finish());
    expectFailureShown();
}

TEST_P(UploadConformance, ASlowServerTimesOut)
{
    kit.environment.requestTimeout = std::chrono::milliseconds(600);
    makePipeline();
    service->serve(UploadServiceFixture::Behaviour::Slow);
    upload(file("slow.bin", bytes(4096)));
    ASSERT_TRUE(finish(1, 15000));
    service->release();
    expectFailureShown();
}

TEST_P(UploadConformance, ACancelStopsTheUploadAndRecordsNothing)
{
    service->serve(UploadServiceFixture::Behaviour::Hold);
    const auto handler = upload(file("held.bin", bytes(1024 * 1024)));
    ASSERT_TRUE(waitUntil([this] { return service->requestsReceived() > 0; }, 15000));
    pipeline->manager().cancelProgress();
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_FALSE(handler->isActive());
    service->release();
    runEventsFor(1000);
    EXPECT_EQ(watch->finishes, 1);
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_EQ(kit.notices.count("success"), 0);
}

// Qt's painter spreads large fills and image conversions over its shared pool of threads and
// waits for them on the main thread: an upload that kept one of that pool's threads while its
// server took its time kept the tray's progress, and every window's drawing, waiting with it
// (on a machine of one core the pool has that one thread). With the pool cut to one thread,
// work given to it runs while the upload waits for its server.
TEST_P(UploadConformance, AnUploadWaitingForItsServerLeavesQtsSharedThreadsFree)
{
    const OneSharedThread oneThread;
    service->serve(UploadServiceFixture::Behaviour::Hold);
    upload(file("waiting.bin", bytes(1024 * 1024)));
    ASSERT_TRUE(waitUntil([this] { return service->requestsReceived() > 0; }, 15000));
    const bool free = OneSharedThread::runsWorkWithin(5000);
    pipeline->manager().cancelProgress();
    service->release();
    EXPECT_TRUE(free) << "work on Qt's shared threads waited for the upload";
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

TEST_P(UploadConformance, ProgressOnlyRisesAndReachesTheEnd)
{
    upload(file("progress.bin", bytes(3 * 1024 * 1024)));
    ASSERT_TRUE(finish());
    ASSERT_FALSE(watch->samples.isEmpty());
    double last = 0.0, highest = 0.0;
    for (const TRProgress& sample : watch->samples) {
        if (!sample.isActive())
            continue;
        const double value = sample.progressType == TRProgress::Determinate ? sample.progress : 1.0;
        EXPECT_GE(value, last) << "progress went back";
        last = value;
        if (sample.progressType == TRProgress::Determinate)
            highest = std::max(highest, sample.progress);
    }
    // The body is out when the handler reaches 100 % or waits for the reply (which counts as 100 %).
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_GT(highest, 0.0) << "no share of the body was ever reported";
    EXPECT_FALSE(pipeline->manager().currentProgress().isActive());
    expectOneLink();
}

TEST_P(UploadConformance, SecretsStayOutOfTheLogsInSuccessAndFailure)
{
    upload(file("first.bin", bytes(1000)));
    ASSERT_TRUE(finish());
    service->serve(UploadServiceFixture::Behaviour::ServerError);
    upload(file("second.bin", bytes(1000)));
    ASSERT_TRUE(finish(2));
    const QByteArray logs = kit.logText();
    EXPECT_FALSE(logs.isEmpty());
    for (const QString& secret : service->secrets()) {
        EXPECT_FALSE(logs.contains(secret.toUtf8()));
        EXPECT_FALSE(logs.contains(QUrl::toPercentEncoding(secret)));
    }
}

} // namespace tavrilen::test
