#include "upload/services/ftp/TRUploadFTPHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"

TRUploadFTPHandler::TRUploadFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                       TRURLHandler* links)
    : TRSessionUploadHandler(std::move(object), environment, links)
{
}

TRUploadFTPHandler::~TRUploadFTPHandler() = default;

void TRUploadFTPHandler::start()
{
    TRUploadConnectionHandler::start();
    const auto account = environment().settings->accounts()->ftp();
    TRFTPTransfer::Options options;
    options.host = account->host().value_or(QString());
    options.port = account->port() <= 65535 ? quint16(account->port()) : quint16(0);
    if (account->isAnonymous()) {
        options.user = QStringLiteral("anonymous");
        options.password = anonymousPassword;
    } else {
        options.user = account->userName().value_or(QString());
        options.password = account->password().value_or(QString());
    }
    options.passive = account->usePassiveMode();
    options.timeout = environment().requestTimeout;
    QString name;
    std::uint64_t length = 0;
    if (const auto object = uploadObj()) {
        name = TRString::filenameTranslit(object->filename());
        options.dir = account->dir().value_or(QString());
        options.name = name;
        options.data = object->data();
        options.sourceFile = object->filepath();
        options.size = object->size();
        length = object->size();
    }

    auto transfer = std::make_shared<TRFTPTransfer>(std::move(options), *environment().log);
    runSession(name, length, 65536, [transfer](const std::atomic<bool>& cancelled, const auto& progress) {
        using Kind = Ending::Kind;
        const TRFTPTransfer::Result result = transfer->run(cancelled, progress);
        switch (result.outcome) {
        case TRFTPTransfer::Outcome::Connected:
            return Ending{Kind::Connected, result.message};
        case TRFTPTransfer::Outcome::Uploaded:
            return Ending{Kind::Uploaded, result.message};
        case TRFTPTransfer::Outcome::WrongPassword:
            return Ending{Kind::CredentialsRefused, result.message};
        case TRFTPTransfer::Outcome::Cancelled:
            return Ending{Kind::Cancelled, result.message};
        case TRFTPTransfer::Outcome::Failed:
            break;
        }
        return Ending{Kind::Failed, result.message};
    });
}

QString TRUploadFTPHandler::baseURL() const
{
    return environment().settings->accounts()->ftp()->baseURL().value_or(QString());
}

QString TRUploadFTPHandler::failureTitle() const
{
    return TRStrings::text(QStringLiteral("Server"), QStringLiteral("UploadingFail"));
}

void TRUploadFTPHandler::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadFTPHandler>(u"ftp");
}
