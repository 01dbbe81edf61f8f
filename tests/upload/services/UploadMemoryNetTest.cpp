// Uploads of a file far larger than the upload's buffers keep the process's memory flat: the
// body is read from the file as it goes out, never held whole (S3 against radosgw, WebDAV
// against Apache, each reached directly).
#include "foundation/TREndpoints.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/s3/S3TestServer.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tavrilen::test {

namespace upload_memory_test {

constexpr qint64 trBigFile = 160LL * 1024 * 1024;
// Far below the file: buffers, the pool's threads, the TLS session.
constexpr qint64 trAllowedGrowth = 48LL * 1024 * 1024;

qint64 statusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stoll(line.substr(std::string(name).size())) * 1024;
    return -1;
}

// A file of that size written a mebibyte at a time, and its SHA-256.
QByteArray writeBig(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0, round = 0; written < trBigFile; written += block.size(), ++round) {
        for (int i = 0; i < block.size(); i += 4096)
            block[i] = char(round + i);
        out.write(block);
        hash.addData(block);
    }
    return hash.result().toHex();
}

// Runs the upload through the queue; the growth of the process's peak resident size meanwhile.
qint64 peakGrowthOf(TRUploadPipeline& pipeline, const std::shared_ptr<TRUploadConnectionHandler>& handler)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const qint64 before = statusBytes("VmRSS:");
    handler->setQueueDeleg(&pipeline.manager());
    pipeline.manager().addHandlerToQueue(handler);
    EXPECT_TRUE(waitUntil([&] { return pipeline.manager().getQueue().empty(); }, 120000));
    return statusBytes("VmHWM:") - before;
}

TEST(UploadMemory, AFileFarLargerThanTheBuffersGoesToWebDAVWithFlatMemory)
{
    TR_REQUIRE_SERVER(QStringLiteral("webdav"), server);
    UploadTestKit kit;
    kit.settings->setAfterUploadOpenBrowser(false);
    kit.settings->setShortLinks(false);
    ServerFolder folder(server.value("root").toString(), QStringLiteral("www-data"));
    auto account = kit.settings->accounts()->webDAV();
    account->setHost(QStringLiteral("http://127.0.0.1") + server.value("digest").toString());
    account->setPort(quint64(server.value("port").toInt()));
    account->setUserName(server.value("user").toString());
    account->setPassword(server.value("password").toString());
    account->setDir(folder.name());
    auto pipeline = kit.makePipeline();
    const QString path = kit.home + QStringLiteral("/big.bin");
    const QByteArray hash = writeBig(path);
    const qint64 growth = peakGrowthOf(*pipeline, TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
                                                      TRUploadObject::initWithFilepath(path, kit.objects),
                                                      pipeline->environment(), &pipeline->links()));
    EXPECT_LT(growth, trAllowedGrowth) << "the peak grew by " << growth / 1024 / 1024 << " MiB";
    EXPECT_EQ(ServerFolder::sha256Of(folder.path() + QStringLiteral("/big.bin")), QString::fromLatin1(hash));
}

TEST(UploadMemory, AFileFarLargerThanTheBuffersGoesToS3WithFlatMemory)
{
    UploadTestKit kit;
    QString why;
    auto server = S3TestServer::make(kit, &why);
    if (!server)
        GTEST_SKIP() << why.toStdString();
    kit.settings->setAfterUploadOpenBrowser(false);
    kit.settings->setShortLinks(false);
    const QString bucket = server->makeBucket(QStringLiteral("memory"));
    ASSERT_FALSE(bucket.isEmpty());
    server->configure(bucket, true, true);
    // Straight to radosgw: the tests' relay in this process would hold what it relays.
    const auto servers = TestServers::server(QStringLiteral("s3"), &why);
    ASSERT_TRUE(servers);
    kit.network.setProxy(QNetworkProxy::NoProxy);
    kit.endpoints.setUrl(TREndpoints::amazonS3,
                         QUrl(QStringLiteral("https://127.0.0.1:%1").arg(servers->value("sslPort").toInt())));
    kit.settings->accounts()->s3()->setBucketRegion(QStringLiteral("us-east-1"));
    auto pipeline = kit.makePipeline();
    const QString path = kit.home + QStringLiteral("/big.bin");
    const QByteArray hash = writeBig(path);
    const qint64 growth = peakGrowthOf(*pipeline, TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
                                                      TRUploadObject::initWithFilepath(path, kit.objects),
                                                      pipeline->environment(), pipeline->links()));
    EXPECT_LT(growth, trAllowedGrowth) << "the peak grew by " << growth / 1024 / 1024 << " MiB";
    const auto stored = server->object(bucket, QStringLiteral("big.bin"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(QCryptographicHash::hash(*stored, QCryptographicHash::Sha256).toHex(), hash);
}

} // namespace upload_memory_test

} // namespace tavrilen::test
