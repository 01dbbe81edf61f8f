// The Google Drive upload joins the upload conformance table against the Drive fake, through
// a relay that can cut the connection of the resumable session.
#include "upload/TRUploadPipeline.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/googledrive/SignedInDrive.h"
#include "upload/services/googledrive/TRUploadGoogleDrive.h"

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class GoogleDriveFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_kit = &kit;
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        m_drive.setUploadBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_proxy->port())));
        kit.pointAt(m_drive.endpoints());
        m_signedIn = std::make_unique<SignedInDrive>(kit, m_drive);
        m_signedIn->rememberSignIn();
        m_signedIn->make();
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_drive.failChunks(503, 0);
        m_drive.setUploadDelay(0);
        m_drive.setKeepCutPieces(true);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_drive.failChunks(503, 1000);
            break;
        case Behaviour::DropMidBody:
            // A server that dies in the middle keeps nothing to resume from.
            m_drive.setKeepCutPieces(false);
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_drive.setUploadDelay(5000);
            break;
        case Behaviour::Hold:
            m_drive.setUploadDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    int serviceNumber() const override { return 10; }
    void registerIn(TRUploadPipeline& pipeline) override
    {
        TRUploadGoogleDrive::registerIn(pipeline, *m_signedIn->signIn);
    }
    QList<Stored> stored() const override
    {
        QList<Stored> files;
        for (const auto& file : m_drive.uploads()) {
            QString path = file.name;
            for (QString parent = file.parents.value(0); m_folders.contains(parent);) {
                path = m_folders.value(parent).first + QLatin1Char('/') + path;
                parent = m_folders.value(parent).second;
            }
            files.append({path, file.content});
        }
        return files;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_drive.problems(); }
    QStringList secrets() const override
    {
        return {m_drive.accessToken(), m_drive.refreshToken(), FakeGoogleDrive::clientSecret};
    }
    bool useFolder(const QString& relative) override
    {
        QString parent = QStringLiteral("root");
        for (const QString& name : relative.split(QLatin1Char('/'))) {
            const QString id = m_drive.addFolder(name, parent);
            m_folders.insert(id, {name, parent});
            parent = id;
        }
        m_kit->settings->accounts()->googleDrive()->setFolderId(parent);
        return true;
    }

private:
    UploadTestKit* m_kit = nullptr;
    HttpsFake m_server;
    FakeGoogleDrive m_drive{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<SignedInDrive> m_signedIn;
    QMap<QString, QPair<QString, QString>> m_folders;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(GoogleDrive, UploadConformance,
                         ::testing::Values(UploadServiceRow{"GoogleDrive",
                                                            [] { return std::make_unique<GoogleDriveFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
