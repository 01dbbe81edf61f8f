// The Box upload joins the upload conformance table against the Box fake, its upload host
// behind a relay that can cut the connection mid-body.
#include "support/FakeBox.h"
#include "upload/TRUploadPipeline.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/box/TRBoxComServices.h"
#include "upload/services/box/TRUploadBoxCom.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace box_conformance_test {

class BoxFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_kit = &kit;
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        auto entries = m_box.endpoints();
        entries.insert("box.upload", QUrl(QStringLiteral("https://127.0.0.1:%1/box-upload/api/2.0").arg(m_proxy->port())));
        kit.pointAt(entries);
        m_shots = m_box.addFolder("0", "Shots");
        m_box.issueTokens();
        auto account = kit.settings->accounts()->boxCom();
        account->setUserName(FakeBox::userName);
        account->setToken(m_box.accessToken());
        account->setRefreshToken(m_box.refreshToken());
        account->setExpires(std::uint64_t(QDateTime::currentSecsSinceEpoch() + 3000));
        account->setDir(m_shots);
        account->setIsNull(false);
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_box.setUploadError(0);
        m_box.setUploadDelay(0);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_box.setUploadError(503);
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_box.setUploadDelay(5000);
            break;
        case Behaviour::Hold:
            m_box.setUploadDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 8; }
    void registerIn(TRUploadPipeline& pipeline) override
    {
        TRBoxComServices::registerIn(pipeline, [] { return TRBoxComClient{FakeBox::clientId, FakeBox::clientSecret}; });
    }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        for (const auto& file : m_box.files())
            files.append({m_box.pathOf(file), file.bytes});
        return files;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_box.problems(); }
    QStringList secrets() const override { return {m_box.accessToken(), m_box.refreshToken(), FakeBox::clientSecret}; }
    // Over Box's direct-upload limit: the chunked upload session.
    qint64 largeFileSize() const override { return 60 * 1000 * 1000; }
    bool useFolder(const QString& relative) override
    {
        QString id = m_shots;
        for (const QString& name : relative.split(QLatin1Char('/')))
            id = m_box.addFolder(id, name);
        m_kit->settings->accounts()->boxCom()->setDir(id);
        return true;
    }

private:
    UploadTestKit* m_kit = nullptr;
    HttpsFake m_server;
    FakeBox m_box{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
    QString m_shots;
};

} // namespace box_conformance_test

INSTANTIATE_TEST_SUITE_P(Box, UploadConformance,
                         ::testing::Values(UploadServiceRow{
                             "Box", [] { return std::make_unique<box_conformance_test::BoxFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
