// The WebDAV upload joins the upload conformance table against Apache's mod_dav, through a
// relay that can cut the connection or hold the replies.
#include "foundation/StringHelpers.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class WebDAVFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        TR_REQUIRE_SERVER(QStringLiteral("webdav"), server);
        m_server = server;
        m_proxy = std::make_unique<FaultProxy>(quint16(server.value("port").toInt()));
        m_folder = std::make_unique<ServerFolder>(server.value("root").toString(), QStringLiteral("www-data"));
        m_account = kit.settings->accounts()->webDAV();
        m_account->setHost(QStringLiteral("http://127.0.0.1") + server.value("basic").toString());
        m_account->setPort(m_proxy->port());
        m_account->setUserName(server.value("user").toString());
        m_account->setPassword(server.value("password").toString());
        m_account->setDir(QLatin1Char('/') + m_folder->name());
        m_account->setBaseURL(QStringLiteral("https://files.example.com/shots/"));
    }
    void serve(Behaviour behaviour) override
    {
        m_account->setDir(QLatin1Char('/') + m_folder->name());
        switch (behaviour) {
        case Behaviour::Normal:
            m_proxy->setMode(FaultProxy::Mode::Pass);
            break;
        case Behaviour::ServerError:
            // A folder that is not there: the server answers 409.
            m_account->setDir(QLatin1Char('/') + m_folder->name() + QStringLiteral("/missing"));
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop);
            break;
        case Behaviour::Slow:
        case Behaviour::Hold:
            m_proxy->setMode(FaultProxy::Mode::Hold);
            break;
        }
    }
    void release() override { m_proxy->release(); }
    int serviceNumber() const override { return 3; }
    void registerIn(TRUploadPipeline& pipeline) override { TRUploadWebDAVHandler::registerIn(pipeline); }
    QList<Stored> stored() const override { return m_folder->files(); }
    int requestsReceived() const override { return m_proxy->connections(); }
    QStringList problems() const override { return {}; }
    QStringList secrets() const override { return {m_server.value("password").toString()}; }
    QString expectedName(const QString& title) const override { return TRString::filenameTranslit(title); }
    bool useFolder(const QString& relative) override
    {
        m_folder->makeSubfolder(relative);
        m_account->setDir(QLatin1Char('/') + m_folder->name() + QLatin1Char('/') + relative);
        return true;
    }

private:
    QJsonObject m_server;
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<ServerFolder> m_folder;
    std::shared_ptr<TRWebDavAccount> m_account;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(WebDAV, UploadConformance,
                         ::testing::Values(UploadServiceRow{"WebDAV",
                                                            [] { return std::make_unique<WebDAVFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
