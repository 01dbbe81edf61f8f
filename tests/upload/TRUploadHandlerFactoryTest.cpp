// Routing: every service number reaches its handler, a service not built yet says so and
// leaves the queue, and a number without a service gets none.
#include "upload/TRUploadHandlerFactory.h"

#include "UploadTestKit.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRUnavailableUploadHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenComplex.h"
#include "upload/TRUploadTavrilenSimple.h"

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

class ServiceHandler : public TRUploadConnectionHandler {
public:
    ServiceHandler(std::shared_ptr<TRUploadObject> object, int service)
        : TRUploadConnectionHandler(std::move(object))
        , service(service)
    {
    }
    const int service;
};

struct Listener : TRUploadConnectionDelegate {
    int failures = 0;
    void uploadFailed() override { ++failures; }
};

class UploadHandlerFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { pipeline = kit.makePipeline(); }
    std::shared_ptr<TRUploadObject> item(std::uint64_t size)
    {
        return TRUploadObject::initWithFilepath(kit.writeFile("item.bin", "x"), "application/octet-stream", size,
                                                kit.objects);
    }

    ManualScheduler clock;
    UploadTestKit kit{nullptr, &clock};
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(UploadHandlerFactoryTest, EveryServiceNumberGetsItsHandler)
{
    TRUploadHandlerFactory& factory = pipeline->factory();
    factory.registerService(4, [](const std::shared_ptr<TRUploadObject>& object) {
        return TRServerHandler::make<ServiceHandler>(object, 4);
    });
    EXPECT_TRUE(factory.isRegistered(0));
    EXPECT_TRUE(factory.isRegistered(4));
    EXPECT_FALSE(factory.isRegistered(5));

    // The maker's cloud by size: one request below 8,000,000 bytes, parts from there on.
    EXPECT_TRUE(dynamic_cast<TRUploadTavrilenSimple*>(factory.handlerForService(0, item(7999999)).get()));
    EXPECT_TRUE(dynamic_cast<TRUploadTavrilenComplex*>(factory.handlerForService(0, item(8000000)).get()));
    // A registered service gets its own handler, for the item given.
    const auto object = item(10);
    const auto s3 = factory.handlerForService(4, object);
    ASSERT_TRUE(dynamic_cast<ServiceHandler*>(s3.get()));
    EXPECT_EQ(s3->uploadObj(), object);
    // The rest of the table stands in until its service is built; other numbers get none.
    for (int service : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
        const auto handler = factory.handlerForService(service, object);
        const auto* unavailable = dynamic_cast<TRUnavailableUploadHandler*>(handler.get());
        ASSERT_TRUE(unavailable) << service;
        EXPECT_EQ(unavailable->service(), service);
    }
    for (int service : {-1, 11, 12, 13, 14, 23, 255})
        EXPECT_FALSE(factory.handlerForService(service, object)) << service;
    // Unregistering brings the stand-in back.
    factory.registerService(4, {});
    EXPECT_TRUE(dynamic_cast<TRUnavailableUploadHandler*>(factory.handlerForService(4, object).get()));

    // The folder variants carry the folder, whatever the size.
    const auto simple = factory.handlerForTavrilenFolder("d7", item(10));
    ASSERT_TRUE(dynamic_cast<TRUploadTavrilenSimple*>(simple.get()));
    EXPECT_EQ(static_cast<TRUploadTavrilenSimple*>(simple.get())->folderId(), QString("d7"));
    const auto complex = factory.handlerForTavrilenFolder("d8", item(9000000));
    ASSERT_TRUE(dynamic_cast<TRUploadTavrilenComplex*>(complex.get()));
    EXPECT_EQ(static_cast<TRUploadTavrilenComplex*>(complex.get())->folderId(), QString("d8"));
}

TEST_F(UploadHandlerFactoryTest, AnUploadToAServiceNotBuiltYetIsRefusedWithAMessageAndLeavesTheQueue)
{
    kit.settings->accounts()->dropbox()->setIsNull(false);
    const auto object = item(10);
    EXPECT_TRUE(pipeline->proxy().uploadObject(object, 5));
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "Uploads to Dropbox are not available in this version");
    EXPECT_EQ(kit.log->errorLog().size(), 1);

    // The stand-in tells a listener too.
    Listener listener;
    auto handler = pipeline->factory().handlerForService(7, object);
    handler->setDelegate(&listener);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    EXPECT_EQ(listener.failures, 1);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

TEST_F(UploadHandlerFactoryTest, AnItemOfTheEditorThatCannotBeUploadedBringsTheEditorBack)
{
    kit.settings->accounts()->dropbox()->setIsNull(false);
    int reopened = 0;
    kit.environment.reopenEditor = [&reopened] { ++reopened; };
    pipeline = kit.makePipeline();
    const auto object = item(10);
    EXPECT_TRUE(pipeline->proxy().uploadObject(object, 5));
    EXPECT_EQ(reopened, 0);
    const auto fromEditor = item(10);
    fromEditor->setFromImageEditor(true);
    EXPECT_TRUE(pipeline->proxy().uploadObject(fromEditor, 5));
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

TEST_F(UploadHandlerFactoryTest, AFolderUploadMarksTheItemForTheMakersCloud)
{
    kit.signIn("factory-token-1");
    kit.endpoints.setUrl(TREndpoints::makerApi, QUrl("https://127.0.0.1:1/v1")); // nobody listens
    const auto object = item(10);
    object->setService(5);
    EXPECT_TRUE(pipeline->proxy().uploadObjectToTavrilenFolder(object, "d1"));
    EXPECT_EQ(object->service(), 0);
    const auto queued = pipeline->manager().getQueue();
    ASSERT_EQ(queued.size(), 1u);
    const auto* simple = dynamic_cast<TRUploadTavrilenSimple*>(queued[0].get());
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->folderId(), QString("d1"));
    pipeline->manager().cancelProgress();
}

} // namespace
