// The Dropbox upload joins the upload conformance table against the Dropbox fake, its content
// calls through a relay that can cut the connection.
#include "support/FakeDropbox.h"
#include "upload/TRUploadPipeline.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxService.h"
#include "upload/services/dropbox/TRUploadDropboxHandler.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace dropbox_conformance_test {

class DropboxFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_kit = &kit;
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        m_dropbox.setContentBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_proxy->port())));
        kit.pointAt(m_dropbox.endpoints());
        m_client = std::make_unique<TRDropboxClient>(kit.environment, [] { return FakeDropbox::appKey; });
        auto account = kit.settings->accounts()->dropbox();
        account->setIsNull(false);
        account->setToken(TRDropboxClient::storedTokens(
            {m_dropbox.accessToken(), m_dropbox.refreshToken(), QDateTime::currentSecsSinceEpoch() + 3600}));
        account->setDisplayName(FakeDropbox::email);
        account->setDir(QStringLiteral("/Shots"));
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_dropbox.setContentError(0);
        m_dropbox.setContentDelay(0);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_dropbox.setContentError(503);
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_dropbox.setContentDelay(5000);
            break;
        case Behaviour::Hold:
            m_dropbox.setContentDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 5; }
    void registerIn(TRUploadPipeline& pipeline) override { TRDropboxService::registerIn(pipeline, *m_client); }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        const auto all = m_dropbox.files();
        for (auto it = all.begin(); it != all.end(); ++it)
            files.append({it.key(), it.value()});
        return files;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_dropbox.problems(); }
    QStringList secrets() const override { return {m_dropbox.accessToken(), m_dropbox.refreshToken()}; }
    bool useFolder(const QString& relative) override
    {
        m_kit->settings->accounts()->dropbox()->setDir(QStringLiteral("/Shots/") + relative);
        return true;
    }

private:
    UploadTestKit* m_kit = nullptr;
    HttpsFake m_server;
    FakeDropbox m_dropbox{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<TRDropboxClient> m_client;
};

} // namespace dropbox_conformance_test

INSTANTIATE_TEST_SUITE_P(Dropbox, UploadConformance,
                         ::testing::Values(UploadServiceRow{
                             "Dropbox", [] { return std::make_unique<dropbox_conformance_test::DropboxFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
