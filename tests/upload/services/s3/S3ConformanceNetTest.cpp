// The S3 upload joins the upload conformance table against radosgw, through the SOCKS relay
// that can cut the connection or hold the replies.
#include "S3TestServer.h"
#include "foundation/StringHelpers.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/s3/TRUploadS3Handler.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class S3Fixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        QString why;
        m_server = S3TestServer::make(kit, &why);
        if (!m_server)
            GTEST_SKIP() << why.toStdString();
        m_kit = &kit;
        m_bucket = m_server->makeBucket(QStringLiteral("conformance"));
        m_server->configure(m_bucket, true, true);
        kit.settings->accounts()->s3()->setBaseURL(QStringLiteral("https://cdn.example.com/shots"));
    }
    void serve(Behaviour behaviour) override
    {
        m_kit->settings->accounts()->s3()->setBucket(m_bucket);
        switch (behaviour) {
        case Behaviour::Normal:
            m_server->proxy().setMode(FaultProxy::Mode::Pass);
            break;
        case Behaviour::ServerError:
            // radosgw answers 404 NoSuchBucket.
            m_kit->settings->accounts()->s3()->setBucket(m_bucket + QStringLiteral("-gone"));
            break;
        case Behaviour::DropMidBody:
            m_server->proxy().setMode(FaultProxy::Mode::Drop);
            break;
        case Behaviour::Slow:
        case Behaviour::Hold:
            m_server->proxy().setMode(FaultProxy::Mode::Hold);
            break;
        }
    }
    void release() override { m_server->proxy().release(); }
    int serviceNumber() const override { return 4; }
    void registerIn(TRUploadPipeline& pipeline) override { TRUploadS3Handler::registerIn(pipeline); }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        for (const QString& key : m_server->keys(m_bucket))
            files.append(
                {QUrl::fromPercentEncoding(key.toUtf8()), m_server->object(m_bucket, key).value_or(QByteArray())});
        return files;
    }
    int requestsReceived() const override { return m_server->proxy().connections(); }
    QStringList problems() const override { return {}; }
    QStringList secrets() const override { return {m_server->secretKey()}; }
    QString expectedName(const QString& title) const override { return TRString::filenameTranslit(title); }
    bool useFolder(const QString& relative) override
    {
        m_kit->settings->accounts()->s3()->setDir(relative);
        return true;
    }

private:
    UploadTestKit* m_kit = nullptr;
    std::unique_ptr<S3TestServer> m_server;
    QString m_bucket;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(S3, UploadConformance,
                         ::testing::Values(UploadServiceRow{"S3", [] { return std::make_unique<S3Fixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
