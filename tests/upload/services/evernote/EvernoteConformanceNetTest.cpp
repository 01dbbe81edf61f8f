// The Evernote upload joins the upload conformance table against the Evernote fake (a Python
// program with its own Thrift codec), through a relay that can cut the note's connection.
#include "support/FakeEvernote.h"
#include "upload/TRUploadPipeline.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/evernote/TREvernoteService.h"
#include "upload/services/evernote/TRUploadEvernote.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace evernote_conformance_test {

class EvernoteFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        if (!m_fake.isRunning())
            GTEST_SKIP() << "the Evernote fake needs python3-thrift (tools/deps)";
        m_proxy = std::make_unique<FaultProxy>(m_fake.port());
        kit.pointAt(m_fake.endpoints());
        auto account = kit.settings->accounts()->evernote();
        account->setIsNull(false);
        account->setDisplayName(FakeEvernote::username);
        account->setToken(m_fake.authToken());
        account->setUserId(FakeEvernote::userId);
        // The note store is reached through the relay.
        account->setShard(QStringLiteral("https://127.0.0.1:%1/shard/s1/").arg(m_proxy->port()));
        account->setNotebook(QStringLiteral("nb-shots"));
        account->setNotebookName(QStringLiteral("Shots"));
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_fake.set(QStringLiteral("serverError"), QJsonValue());
        m_fake.set(QStringLiteral("delayMs"), QJsonValue());
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_fake.set(QStringLiteral("serverError"), 503);
            break;
        case Behaviour::DropMidBody:
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_fake.set(QStringLiteral("delayMs"), 5000);
            break;
        case Behaviour::Hold:
            m_fake.set(QStringLiteral("delayMs"), 15000);
            break;
        }
    }
    void release() override
    {
        m_fake.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 6; }
    void registerIn(TRUploadPipeline& pipeline) override { TREvernoteService::registerIn(pipeline); }
    QList<Stored> stored() const override
    {
        QList<Stored> notes;
        for (const auto& note : m_fake.notes())
            notes.append({note.fileName, note.body});
        return notes;
    }
    int requestsReceived() const override { return m_fake.requestCount(); }
    QStringList problems() const override { return m_fake.problems(); }
    QStringList secrets() const override { return {m_fake.authToken()}; }

private:
    FakeEvernote m_fake;
    std::unique_ptr<FaultProxy> m_proxy;
};

} // namespace evernote_conformance_test

INSTANTIATE_TEST_SUITE_P(Evernote, UploadConformance,
                         ::testing::Values(UploadServiceRow{"Evernote",
                                                            [] {
                                                                return std::make_unique<
                                                                    evernote_conformance_test::EvernoteFixture>();
                                                            }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
