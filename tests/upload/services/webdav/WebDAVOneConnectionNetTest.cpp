// The WebDAV upload against Apache's mod_dav through a counting relay: the listing and the PUT
// share one connection, and the PUT carries the authentication the listing was asked for
// (Basic, or Digest with the server's nonce), so its body goes out once and is never refused.
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/SecretWatch.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace webdav_one_connection_test {

// The lines of Apache's access log ("%h %u \"%r\" %>s %b") that name the path.
QStringList accessLines(const QString& log, const QString& path)
{
    QFile file(log);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.contains(path.toUtf8() + " HTTP/"))
            lines << QString::fromUtf8(line);
    return lines;
}

TEST(WebDAVOneConnection, TheListingAndTheAuthenticatedPutShareOneConnection)
{
    TR_REQUIRE_SERVER(QStringLiteral("webdav"), server);
    SecretWatch::addSecret(server.value("password").toString());
    const QString accessLog = QFileInfo(server.value("log").toString()).absolutePath() + "/access.log";
    UploadTestKit kit;
    kit.settings->setAfterUploadOpenBrowser(false);
    kit.settings->setShortLinks(false);
    ServerFolder folder(server.value("root").toString(), QStringLiteral("www-data"));
    auto account = kit.settings->accounts()->webDAV();
    account->setUserName(server.value("user").toString());
    account->setPassword(server.value("password").toString());
    account->setDir(folder.name());
    auto pipeline = kit.makePipeline();
    for (const QString& area : {QStringLiteral("basic"), QStringLiteral("digest")}) {
        SCOPED_TRACE(area.toStdString());
        FaultProxy relay(quint16(server.value("port").toInt()));
        account->setHost(QStringLiteral("http://127.0.0.1") + server.value(area).toString());
        account->setPort(relay.port());
        const QByteArray content(2 * 1024 * 1024 + 5, 'w');
        const QString path = kit.writeFile(QStringLiteral("once %1.bin").arg(area), content);
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
            TRUploadObject::initWithFilepath(path, kit.objects), pipeline->environment(), &pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        ASSERT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(300);

        const QString stored = folder.path() + QStringLiteral("/once_%1.bin").arg(area);
        ASSERT_TRUE(QFile::exists(stored));
        EXPECT_EQ(ServerFolder::sha256Of(stored), ServerFolder::sha256Of(path));
        EXPECT_EQ(relay.connections(), 1) << "the PUT did not go on the listing's connection";
        const QStringList puts = accessLines(
            accessLog, QStringLiteral("PUT %1/%2/once_%3.bin").arg(server.value(area).toString(), folder.name(), area));
        ASSERT_EQ(puts.size(), 1) << puts.join('\n').toStdString();
        EXPECT_TRUE(puts[0].contains("\" 201 ")) << puts[0].toStdString();
    }
}

} // namespace webdav_one_connection_test

} // namespace tavrilen::test
