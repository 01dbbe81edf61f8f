// The CloudApp upload joins the upload conformance table against its fake, the storage's form
// post going through a relay that can cut its connection.
#include "foundation/StringHelpers.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeCloudApp.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/cloudapp/TRCloudAppService.h"
#include "upload/services/cloudapp/TRUploadCloudApp.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace cloudapp_conformance_test {

const QString password = QStringLiteral("conformance pass 7Tq");

class CloudAppFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        m_cloud.setStorageBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_proxy->port())));
        m_cloud.setAccount(QStringLiteral("ada@example.com"), password);
        kit.pointAt(m_cloud.endpoints());
        auto account = kit.settings->accounts()->cloudApp();
        account->setIsNull(false);
        account->setUserName(QStringLiteral("ada@example.com"));
        account->setPassword(password);
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_cloud.setStorageStatus(0);
        m_cloud.setDelay(0);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_cloud.setStorageStatus(503);
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_cloud.setDelay(5000);
            break;
        case Behaviour::Hold:
            m_cloud.setDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 9; }
    void registerIn(TRUploadPipeline& pipeline) override
    {
        TRCloudAppService::registerIn(pipeline, TRUploadCloudApp::Fallback{});
    }
    QList<Stored> stored() const override
    {
        QList<Stored> items;
        for (const auto& item : m_cloud.items())
            items.append({item.key.section(QLatin1Char('/'), -1), item.content});
        return items;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_cloud.problems(); }
    QStringList secrets() const override { return {password}; }
    // CloudApp's storage keeps the transliterated name.
    QString expectedName(const QString& title) const override { return TRString::filenameTranslit(title); }

private:
    HttpsFake m_server;
    FakeCloudApp m_cloud{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
};

} // namespace cloudapp_conformance_test

INSTANTIATE_TEST_SUITE_P(CloudApp, UploadConformance,
                         ::testing::Values(UploadServiceRow{
                             "CloudApp", [] { return std::make_unique<cloudapp_conformance_test::CloudAppFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
