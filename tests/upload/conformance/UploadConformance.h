#pragma once

#include "support/EventWaits.h"
#include "upload/SecretWatch.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerManager.h"
#include "upload/TRUnavailableUploadHandler.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadServiceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// The fixture of the upload conformance table: one service (the parameter) with its server,
// an environment whose account is that service's, and the pipeline over them.
namespace tavrilen::test {

// Sits between the handler and the queue: counts the finishes and samples the progress at
// every report, and passes everything on.
class WatchingQueue : public TRQueueDelegate {
public:
    explicit WatchingQueue(TRServerManager& queue)
        : m_queue(queue)
    {
    }
    void queueHandlerFinished(TRServerHandler* handler) override
    {
        ++finishes;
        m_queue.queueHandlerFinished(handler);
    }
    void queueChangedProgress(TRServerHandler* handler) override
    {
        if (const auto* item = dynamic_cast<const TRProgressItem*>(handler))
            samples << item->currentProgress();
        m_queue.queueChangedProgress(handler);
    }
    void queueHandlerWoundDown(TRServerHandler* handler) override { m_queue.queueHandlerWoundDown(handler); }
    void queueTokenCorrupted(TRServerHandler* handler) override { m_queue.queueTokenCorrupted(handler); }
    void queueTokenNotSet(TRServerHandler* handler) override { m_queue.queueTokenNotSet(handler); }

    int finishes = 0;
    QList<TRProgress> samples;

private:
    TRServerManager& m_queue;
};

class UploadConformance : public ::testing::TestWithParam<UploadServiceRow> {
protected:
    void SetUp() override
    {
        service = GetParam().make();
        service->setUp(kit);
        if (IsSkipped())
            return;
        for (const QString& secret : service->secrets())
            SecretWatch::addSecret(secret);
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        kit.environment.requestTimeout = std::chrono::seconds(10);
        makePipeline();
    }
    void makePipeline()
    {
        watch.reset();
        pipeline = kit.makePipeline();
        service->registerIn(*pipeline);
        watch = std::make_unique<WatchingQueue>(pipeline->manager());
    }
    void TearDown() override
    {
        EXPECT_EQ(service->problems(), QStringList());
        for (const QString& secret : service->secrets())
            EXPECT_FALSE(kit.logText().contains(secret.toUtf8())) << "a secret is in the logs";
        watch.reset();
        pipeline.reset();
        service.reset();
    }

    // Queues the item and waits until the handler has finished and the link step had its time.
    std::shared_ptr<TRUploadConnectionHandler> upload(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = service->makeHandler(*pipeline, object);
        // The registration the program makes is the one under test: a service missing from the
        // factory would get the stand-in that only says it is unavailable.
        EXPECT_EQ(dynamic_cast<TRUnavailableUploadHandler*>(handler.get()), nullptr) << "the service is not registered";
        handler->setQueueDeleg(watch.get());
        pipeline->manager().addHandlerToQueue(handler);
        return handler;
    }
    bool finish(int finishes = 1, int timeoutMs = 20000)
    {
        const bool done = waitUntil(
            [this, finishes] { return watch->finishes >= finishes && pipeline->manager().getQueue().empty(); },
            timeoutMs);
        runEventsFor(700);
        return done;
    }
    std::shared_ptr<TRUploadObject> file(const QString& name, const QByteArray& bytes)
    {
        return TRUploadObject::initWithFilepath(kit.writeFile(name, bytes), kit.objects);
    }
    static QByteArray bytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        // Unsigned: past 16 MiB the product no longer fits an int.
        for (std::uint32_t i = 0; i < std::uint32_t(size); ++i)
            data[qsizetype(i)] = char((i * 131 + i / 977) & 0xFF);
        return data;
    }
    void expectOneLink()
    {
        EXPECT_EQ(kit.copied.size(), 1);
        EXPECT_EQ(kit.historyLines().size(), 1);
        EXPECT_EQ(kit.notices.count("success"), 1);
        EXPECT_EQ(watch->finishes, 1);
    }
    void expectFailureShown()
    {
        EXPECT_EQ(watch->finishes, 1);
        EXPECT_TRUE(kit.copied.isEmpty());
        EXPECT_TRUE(kit.historyLines().isEmpty());
        EXPECT_EQ(kit.notices.count("success"), 0);
        EXPECT_GE(kit.notices.count("text") + kit.notices.count("apiError"), 1) << "the user was not told";
    }

    UploadTestKit kit;
    std::unique_ptr<UploadServiceFixture> service;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::unique_ptr<WatchingQueue> watch;
};

} // namespace tavrilen::test
