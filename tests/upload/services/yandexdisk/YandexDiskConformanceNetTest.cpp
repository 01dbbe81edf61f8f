// The Yandex Disk upload joins the upload conformance table against the Disk fake, through a
// relay that can cut the connection of the PUT.
#include "upload/TRUploadPipeline.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/yandexdisk/TRUploadYandexDisk.h"
#include "support/FakeYandexDisk.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class YandexDiskFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_kit = &kit;
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        m_disk.setUploadBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_proxy->port())));
        kit.pointAt(m_disk.endpoints());
        m_disk.addFolder("/Shots");
        auto account = kit.settings->accounts()->yandexDisk();
        account->setIsNull(false);
        account->setUserName(FakeYandexDisk::login);
        account->setAccessToken(m_disk.token());
        account->setPath(QStringLiteral("/Shots"));
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_disk.setServerError(0);
        m_disk.setPutDelay(0);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_disk.setServerError(503);
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_disk.setPutDelay(5000);
            break;
        case Behaviour::Hold:
            m_disk.setPutDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 7; }
    void registerIn(TRUploadPipeline& pipeline) override { TRUploadYandexDisk::registerIn(pipeline); }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        const auto all = m_disk.files();
        for (auto it = all.begin(); it != all.end(); ++it)
            files.append({it.key(), it.value()});
        return files;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_disk.problems(); }
    QStringList secrets() const override { return {m_disk.token()}; }
    bool useFolder(const QString& relative) override
    {
        QString path = QStringLiteral("/Shots");
        for (const QString& name : relative.split(QLatin1Char('/'))) {
            path += QLatin1Char('/') + name;
            m_disk.addFolder(path);
        }
        m_kit->settings->accounts()->yandexDisk()->setPath(path);
        return true;
    }

private:
    UploadTestKit* m_kit = nullptr;
    HttpsFake m_server;
    FakeYandexDisk m_disk{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(YandexDisk, UploadConformance,
                         ::testing::Values(UploadServiceRow{"YandexDisk",
                                                            [] { return std::make_unique<YandexDiskFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
