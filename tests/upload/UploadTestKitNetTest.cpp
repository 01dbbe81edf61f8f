// The test kit's own promise: what a test leaves running ends with the kit it ran on. A handler
// the test drops outside a callback waits for an event loop to delete it, and a test's waits never
// do: left so, a session's thread went on logging into the kit's log after the kit had gone,
// writing into freed memory while later tests ran.
#include "support/EventWaits.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadHandlerFactory.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tavrilen::test {

TEST(UploadTestKitTest, AnUploadLeftRunningEndsWithTheKitItRanOn)
{
    // Takes the connection and never greets: the FTP session waits on its thread.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QPointer<TRServerHandler> left;
    {
        UploadTestKit kit;
        const auto account = kit.settings->accounts()->ftp();
        account->setHost(QStringLiteral("127.0.0.1"));
        account->setPort(silent.serverPort());
        account->setUserName(QStringLiteral("user"));
        account->setPassword(QStringLiteral("left-running-password"));
        kit.environment.requestTimeout = std::chrono::seconds(60);
        auto pipeline = kit.makePipeline();
        TRUploadFTPHandler::registerIn(*pipeline);
        const auto object
            = TRUploadObject::initWithFilepath(kit.writeFile(QStringLiteral("left.bin"), QByteArray(1000, 'x')),
                                               kit.objects);
        auto handler = pipeline->factory().handlerForService(2, object);
        ASSERT_NE(dynamic_cast<TRUploadFTPHandler*>(handler.get()), nullptr);
        pipeline->manager().addHandlerToQueue(handler);
        ASSERT_TRUE(waitUntil([&silent] { return silent.hasPendingConnections(); }, 15000));
        left = handler.get();
        // The queue goes with the upload still waiting for its server; the test, still holding
        // it, drops it only then: its deletion waits for an event loop.
        pipeline.reset();
        handler.reset();
        EXPECT_FALSE(left.isNull()) << "the handler went before the kit did: nothing is left to check";
    }
    EXPECT_TRUE(left.isNull()) << "the handler outlived its kit, and with it the thread of its session";
}

} // namespace tavrilen::test
