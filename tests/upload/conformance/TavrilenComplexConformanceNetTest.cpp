// The upload in parts to the maker's cloud joins the upload conformance table. Its retries wait
// seconds (4·n² for the n-th failure): the fixture runs the pipeline's clock a hundred times
// faster, so giving up takes as long as the network does.
#include "support/FakeMakerApi.h"
#include "support/FakeObjectStore.h"
#include "support/HttpsFake.h"
#include "support/ScaledScheduler.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenComplex.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class TavrilenComplexFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_api.setObjectStore(&m_store);
        kit.environment.scheduler = &m_clock;
        kit.pointAt(m_api.endpoints());
        kit.signIn(token());
    }
    void serve(Behaviour behaviour) override
    {
        m_api.setMultipartReply(QStringLiteral("create"), {});
        m_store.clearFaults();
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_store.failPart(-1, FakeObjectStore::Fault::ServerError, 1000);
            break;
        case Behaviour::DropMidBody:
            m_store.failPart(-1, FakeObjectStore::Fault::Drop, 1000);
            break;
        case Behaviour::Slow:
        case Behaviour::Hold:
            m_api.setMultipartReply(QStringLiteral("create"), [behaviour](const HttpsFakeRequest&) {
                auto reply = HttpsFakeReply::json("{\"result\": false, \"error\": 1}");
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
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenComplex>(
            object, pipeline.environment(), pipeline.links());
    }
    QList<Stored> stored() const override
    {
        QList<Stored> objects;
        for (const auto& upload : m_api.multipartUploads())
            if (!upload.fileId.isEmpty())
                objects.append({upload.query.value("title").toString(), upload.content});
        return objects;
    }
    int requestsReceived() const override { return m_server.requestCount() + m_store.putCount(); }
    QStringList problems() const override { return m_api.problems() + m_store.problems(); }
    QStringList secrets() const override { return {token()}; }

    static QString token() { return QStringLiteral("complex-conformance-9Zq+/=&%"); }

private:
    ScaledScheduler m_clock{0.01};
    HttpsFake m_server;
    FakeObjectStore m_store;
    FakeMakerApi m_api{m_server, token()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(TavrilenComplex, UploadConformance,
                         ::testing::Values(UploadServiceRow{"TavrilenComplex",
                                                            [] { return std::make_unique<TavrilenComplexFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
