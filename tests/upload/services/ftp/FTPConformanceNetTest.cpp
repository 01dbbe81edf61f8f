// The FTP upload joins the upload conformance table against pyftpdlib, which puts the faults
// a test asks for (a ".behaviour" file in the upload folder) into the server itself.
#include "foundation/StringHelpers.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/TestServers.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class FTPFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        TR_REQUIRE_SERVER(QStringLiteral("pyftpd"), server);
        m_server = server;
        m_folder = std::make_unique<ServerFolder>(server.value("root").toString());
        m_account = kit.settings->accounts()->ftp();
        m_account->setHost(QStringLiteral("127.0.0.1"));
        m_account->setPort(quint64(server.value("port").toInt()));
        m_account->setUserName(server.value("user").toString());
        m_account->setPassword(server.value("password").toString());
        m_account->setDir(QLatin1Char('/') + m_folder->name());
        m_account->setBaseURL(QStringLiteral("https://files.example.com/ftp"));
        m_target = m_folder->path();
    }
    void serve(Behaviour behaviour) override
    {
        QFile file(m_target + QStringLiteral("/.behaviour"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            file.write("error");
            break;
        case Behaviour::DropMidBody:
            file.write("drop");
            break;
        case Behaviour::Slow:
        case Behaviour::Hold:
            file.write("hold");
            QFile::remove(m_target + QStringLiteral("/.release"));
            break;
        }
    }
    void release() override
    {
        QFile file(m_target + QStringLiteral("/.release"));
        file.open(QIODevice::WriteOnly);
    }
    int serviceNumber() const override { return 2; }
    void registerIn(TRUploadPipeline& pipeline) override { TRUploadFTPHandler::registerIn(pipeline); }
    QList<Stored> stored() const override { return m_folder->files(); }
    int requestsReceived() const override
    {
        QFile file(m_target + QStringLiteral("/.requests"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    QStringList problems() const override { return {}; }
    QStringList secrets() const override { return {m_server.value("password").toString()}; }
    QString expectedName(const QString& title) const override { return TRString::filenameTranslit(title); }
    bool useFolder(const QString& relative) override
    {
        m_target = m_folder->makeSubfolder(relative);
        m_account->setDir(QLatin1Char('/') + m_folder->name() + QLatin1Char('/') + relative);
        return true;
    }

private:
    QJsonObject m_server;
    std::unique_ptr<ServerFolder> m_folder;
    std::shared_ptr<TRFTPAccount> m_account;
    QString m_target;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(FTP, UploadConformance,
                         ::testing::Values(UploadServiceRow{"FTP", [] { return std::make_unique<FTPFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
