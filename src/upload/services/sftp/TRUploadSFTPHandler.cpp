#include "upload/services/sftp/TRUploadSFTPHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/sftp/TRSFTPKnownHosts.h"

TRUploadSFTPHandler::TRUploadSFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                         TRURLHandler* links)
    : TRSessionUploadHandler(std::move(object), environment, links)
{
}

TRUploadSFTPHandler::~TRUploadSFTPHandler() = default;

QString TRUploadSFTPHandler::remotePath(const std::optional<QString>& dir, const QString& name)
{
    if (!dir || dir->isEmpty())
        return name;
    QString folder = *dir;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString TRUploadSFTPHandler::keyFile(const QString& settingsDir)
{
    return settingsDir + QStringLiteral("/user/sftp.pem");
}

void TRUploadSFTPHandler::start()
{
    TRUploadConnectionHandler::start();
    const auto account = environment().settings->accounts()->sftp();
    TRSFTPSession::Options options;
    options.host = account->host().value_or(QString()).trimmed();
    options.port = account->port() && account->port() <= 65535 ? quint16(account->port()) : quint16(22);
    options.user = account->userName().value_or(QString());
    if (account->hasPrivateKey())
        options.keyFile = keyFile(environment().settings->settingsDir());
    else
        options.password = account->password().value_or(QString());
    options.timeout = environment().requestTimeout;
    QString name;
    std::uint64_t length = 0;
    if (const auto object = uploadObj()) {
        name = TRString::filenameTranslit(object->filename());
        options.remotePath = remotePath(account->dir(), name);
        options.data = object->data();
        options.sourceFile = object->filepath();
        length = object->size();
    }
    auto session = std::make_shared<TRSFTPSession>(
        std::move(options), TRSFTPKnownHosts(TRSFTPKnownHosts::fileIn(environment().settings->settingsDir())),
        *environment().log);
    runSession(name, length, TRSFTPSession::chunkSize,
               [session](const std::atomic<bool>& cancelled, const auto& progress) {
                   using Kind = Ending::Kind;
                   using Outcome = TRSFTPSession::Outcome;
                   const TRSFTPSession::Result result = session->run(cancelled, progress);
                   switch (result.outcome) {
                   case Outcome::Connected:
                       return Ending{Kind::Connected, result.message};
                   case Outcome::Uploaded:
                       return Ending{Kind::Uploaded, result.message};
                   case Outcome::WrongPassword:
                   case Outcome::KeyRefused:
                   case Outcome::KeyUnreadable:
                       return Ending{Kind::CredentialsRefused, result.message};
                   case Outcome::Cancelled:
                       return Ending{Kind::Cancelled, result.message};
                   case Outcome::HostKeyChanged:
                       return Ending{Kind::HostKeyChanged, result.message};
                   case Outcome::Failed:
                       break;
                   }
                   return Ending{Kind::Failed, result.message};
               });
}

QString TRUploadSFTPHandler::baseURL() const
{
    return environment().settings->accounts()->sftp()->baseURL().value_or(QString());
}

QString TRUploadSFTPHandler::failureTitle() const
{
    return TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed"));
}

void TRUploadSFTPHandler::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadSFTPHandler>(u"sftp");
}
