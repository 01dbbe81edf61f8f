// The program's routing of the user's own servers: each service, registered from its folder,
// reaches its handler by number for the item given, and the maker's cloud keeps its own.
#include "support/QtPrinters.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenSimple.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrilen::test;

namespace {

TEST(StorageServices, EachServiceNumberGetsItsHandlerForTheItem)
{
    UploadTestKit kit;
    auto pipeline = kit.makePipeline();
    TRUploadSFTPHandler::registerIn(*pipeline);
    TRUploadFTPHandler::registerIn(*pipeline);
    TRUploadWebDAVHandler::registerIn(*pipeline);
    TRUploadS3Handler::registerIn(*pipeline);
    const auto object = TRUploadObject::initWithFilepath(kit.writeFile("shot.png", "png"), "image/png", 3, kit.objects);

    using Handler = std::shared_ptr<TRUploadConnectionHandler>;
    const struct {
        int service;
        std::function<bool(const Handler&)> isItsHandler;
    } cases[] = {
        {1, [](const Handler& h) { return dynamic_cast<TRUploadSFTPHandler*>(h.get()) != nullptr; }},
        {2, [](const Handler& h) { return dynamic_cast<TRUploadFTPHandler*>(h.get()) != nullptr; }},
        {3, [](const Handler& h) { return dynamic_cast<TRUploadWebDAVHandler*>(h.get()) != nullptr; }},
        {4, [](const Handler& h) { return dynamic_cast<TRUploadS3Handler*>(h.get()) != nullptr; }},
        {0, [](const Handler& h) { return dynamic_cast<TRUploadTavrilenSimple*>(h.get()) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        const Handler handler = pipeline->factory().handlerForService(c.service, object);
        ASSERT_TRUE(handler);
        EXPECT_TRUE(c.isItsHandler(handler));
        EXPECT_EQ(handler->uploadObj(), object);
        if (c.service != 0) {
            EXPECT_EQ(handler->serviceNumber(), std::optional<int>(c.service));
        }
    }
    // Numbers past the four stay with whoever else serves them.
    for (int service : {5, 10, 11}) {
        const Handler handler = pipeline->factory().handlerForService(service, object);
        EXPECT_FALSE(handler && handler->serviceNumber() && *handler->serviceNumber() >= 1
                     && *handler->serviceNumber() <= 4)
            << service;
    }
}

} // namespace
