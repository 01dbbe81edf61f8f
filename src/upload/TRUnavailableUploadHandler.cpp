#include "upload/TRUnavailableUploadHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"

TRUnavailableUploadHandler::TRUnavailableUploadHandler(std::shared_ptr<TRUploadObject> object,
                                                       const TRUploadEnvironment& environment, int service)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_service(service)
{
}

void TRUnavailableUploadHandler::start()
{
    TRUploadConnectionHandler::start();
    const QString name = m_environment.settings->accounts()->serviceName(m_service);
    m_environment.log->addError(QStringLiteral("Upload not started"),
                                QStringLiteral("Uploads to service %1 are not available yet").arg(m_service),
                                std::nullopt, TR_LOG_ORIGIN);
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(
            TRStrings::getSystemLanguage() == 1
                ? QStringLiteral("Загрузка в %1 пока недоступна в этой версии").arg(name)
                : TRStrings::format(QStringLiteral("TRNotification"), QStringLiteral("TRServiceNotAvailable"), {name}));
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    if (uploadObj() && uploadObj()->fromImageEditor() && m_environment.reopenEditor)
        m_environment.reopenEditor();
    stop();
}
