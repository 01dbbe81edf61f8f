#include "upload/services/TRCloudDriveServices.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/googledrive/TRUploadGoogleDrive.h"
#include "upload/services/icloud/TRUploadiCloudHandler.h"
#include "upload/services/yandexdisk/TRUploadYandexDisk.h"

void TRCloudDriveServices::registerIn(TRUploadPipeline& pipeline, TRGoogleDriveSignIn& googleDrive)
{
    // The pipeline and the sign-in outlive the factory's makers.
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    TRGoogleDriveSignIn* drive = &googleDrive;
    pipeline.factory().registerService(7, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadYandexDisk>(object, *env, link);
    });
    pipeline.factory().registerService(10, [env, link, drive](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadGoogleDrive>(object, *env, link, *drive);
    });
    registerSyncedFolder(pipeline);
}

void TRCloudDriveServices::registerSyncedFolder(TRUploadPipeline& pipeline)
{
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    pipeline.factory().registerService(13, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadiCloudHandler>(object, *env, link);
    });
}
