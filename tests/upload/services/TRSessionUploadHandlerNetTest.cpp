// The uploads that run a blocking session on a thread of their own (SFTP, FTP) when their queue
// goes, as when the program quits while one waits for its server.
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "upload/TRServerHandler.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

struct SessionService {
    const char* name;
    int service;
};

class SessionQueueTest : public ::testing::TestWithParam<SessionService> {};

} // namespace

// The server took the connection and never answers. The upload goes with its queue: its session
// is cancelled and its thread joined there, while the log the session writes to is still there
// (left to an event loop that no longer ran, the thread went on into the program's teardown), and
// the session ends at its next check of the cancel, not at the server's time-out.
TEST_P(SessionQueueTest, AnUploadWaitingForItsServerGoesWithItsQueue)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UploadTestKit kit;
    const std::shared_ptr<TRServerAccount> account
        = GetParam().service == 2 ? std::static_pointer_cast<TRServerAccount>(kit.settings->accounts()->ftp())
                                  : std::static_pointer_cast<TRServerAccount>(kit.settings->accounts()->sftp());
    account->setHost(QStringLiteral("127.0.0.1"));
    account->setPort(silent.serverPort());
    account->setUserName(QStringLiteral("user"));
    account->setPassword(QStringLiteral("waiting-upload-password"));
    account->setIsNull(false);
    kit.settings->setAfterUploadOpenBrowser(false);
    // Longer than a test may run: a queue that waited for the server rather than for the cancel
    // fails the run.
    kit.environment.requestTimeout = std::chrono::hours(1);
    auto pipeline = kit.makePipeline();
    TRUploadFTPHandler::registerIn(*pipeline);
    TRUploadSFTPHandler::registerIn(*pipeline);
    const auto object = TRUploadObject::initWithFilepath(
        kit.writeFile(QStringLiteral("waiting.bin"), QByteArray(1000, 'x')), kit.objects);
    ASSERT_TRUE(pipeline->manager().uploadObject(object, GetParam().service)) << kit.logText().toStdString();
    ASSERT_TRUE(waitUntil([&silent] { return silent.hasPendingConnections(); }, 15000));
    ASSERT_EQ(pipeline->manager().getQueue().size(), 1u);
    const QPointer<TRServerHandler> upload = pipeline->manager().getQueue().front().get();
    pipeline.reset();
    EXPECT_TRUE(upload.isNull()) << "the upload outlived its queue, and with it the thread of its session";
    EXPECT_TRUE(kit.notices.shown.isEmpty()) << "a quit is no failure to show";
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionQueueTest,
                         ::testing::Values(SessionService{"FTP", 2}, SessionService{"SFTP", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace tavrilen::test
