#include "upload/services/icloud/TRUploadiCloudHandler.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/icloud/TRSyncedFolder.h"
#include "upload/services/icloud/TRUploadiCloud.h"

#include <QUrl>

namespace {
const QString syncedFolderLogName = QStringLiteral("Synced folder upload");
} // namespace

TRUploadiCloudHandler::TRUploadiCloudHandler(std::shared_ptr<TRUploadObject> object,
                                             const TRUploadEnvironment& environment, TRURLHandler* links)
    : TRCloudUploadHandler(std::move(object), environment, links)
{
}

void TRUploadiCloudHandler::start()
{
    TRCloudUploadHandler::start();
    const auto object = uploadObj();
    if (!object)
        return;
    m_environment.log->addActivity(QStringLiteral("Synced folder upload"), TR_LOG_ORIGIN);
    m_curProgress = 0.0;
    // Every stored destination is checked where it is used: the folder may have gone, or the
    // settings file may name a place outside the synced folder.
    const TRSyncedFolder::Location location = TRSyncedFolder::locate(*m_environment.settings->accounts()->iCloudDrive(),
                                                                     TRStrings::getSystemLanguage() == 1);
    if (location.folder.isEmpty()) {
        if (location.notChosen)
            if (TRSettingsWindowLink* preferences = m_environment.preferences ? m_environment.preferences() : nullptr)
                preferences->showAtAccountWithSelectedService(13);
        fail(syncedFolderLogName, location.error);
        return;
    }
    TRUploadiCloud::Item item;
    if (object->data())
        item.data = *object->data();
    else
        item.sourceFile = object->filepath();
    item.name = object->filename();
    TRUploadiCloud::upload(location, std::move(item), this,
                           [this](const TRUploadiCloud::Result& result) { copied(result.path, result.error); });
}

void TRUploadiCloudHandler::copied(const QString& path, const QString& error)
{
    // Cancelled meanwhile: the handler has left the queue and reports nothing more.
    if (!isActive())
        return;
    if (path.isEmpty()) {
        fail(syncedFolderLogName, error);
        return;
    }
    m_environment.log->addActivity(QStringLiteral("Synced folder upload finished"), TR_LOG_ORIGIN);
    setProgress(1.0);
    if (m_environment.analytics)
        m_environment.analytics->uploadToService(13, uploadObj()->extension());
    // The copy's own address: a local file is never shortened or shared on the web.
    deliverLink(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), QStringLiteral("Synced folder"), false);
    TRUploadConnectionHandler::stop();
}

TRProgress TRUploadiCloudHandler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    const auto object = uploadObj();
    return TRProgress::instanceWithSingleIndeterminateAction(
        QStringLiteral("Uploading"), object && object->isImage() ? QStringLiteral("image") : QStringLiteral("file"));
}

void TRUploadiCloudHandler::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadiCloudHandler>(u"icloud");
}
