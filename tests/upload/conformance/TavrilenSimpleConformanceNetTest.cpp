// The one-request upload to the maker's cloud joins the upload conformance table.
#include "support/DroppingHttpsServer.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenSimple.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class TavrilenSimpleFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_kit = &kit;
        kit.pointAt(m_api.endpoints());
        kit.signIn(token());
    }
    void serve(Behaviour behaviour) override
    {
        m_kit->pointAt(m_api.endpoints());
        switch (behaviour) {
        case Behaviour::Normal:
            m_api.setFileReply({});
            break;
        case Behaviour::ServerError:
            m_api.setFileReply(
                [](const HttpsFakeRequest&) { return HttpsFakeReply::json("<html>Internal error</html>", 500); });
            break;
        case Behaviour::DropMidBody:
            m_dropping = std::make_unique<DroppingHttpsServer>(256 * 1024);
            m_kit->endpoints.setUrl(TREndpoints::makerApi, m_dropping->url("/v1"));
            break;
        case Behaviour::Slow:
        case Behaviour::Hold:
            m_api.setFileReply([behaviour](const HttpsFakeRequest&) {
                auto reply = HttpsFakeReply::json("{\"result\": true, \"file_id\": \"late\"}");
                reply.delayMs = behaviour == Behaviour::Slow ? 5000 : 15000;
                return reply;
            });
            break;
        }
    }
    void release() override { m_server.release(); }
    int serviceNumber() const override { return 0; }
    // Built into the factory, which picks the one way or the other by size: this table runs one way.
    void registerIn(TRUploadPipeline&) override { }
    std::shared_ptr<TRUploadConnectionHandler> makeHandler(TRUploadPipeline& pipeline,
                                                           const std::shared_ptr<TRUploadObject>& object) override
    {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(
            object, pipeline.environment(), pipeline.links());
    }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        for (const auto& file : m_api.files())
            files.append({file.query.value("title").toString(), file.content});
        return files;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_api.problems(); }
    QStringList secrets() const override { return {token()}; }

    static QString token() { return QStringLiteral("conformance-token-7Hq+/=&%"); }

private:
    UploadTestKit* m_kit = nullptr;
    HttpsFake m_server;
    FakeMakerApi m_api{m_server, token()};
    std::unique_ptr<DroppingHttpsServer> m_dropping;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(TavrilenSimple, UploadConformance,
                         ::testing::Values(UploadServiceRow{"TavrilenSimple",
                                                            [] { return std::make_unique<TavrilenSimpleFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
