#include "app/TRServiceList.h"

#include "upload/services/box/TRBoxComServices.h"
#include "upload/services/cloudapp/TRCloudAppService.h"
#include "upload/services/dropbox/TRDropboxService.h"
#include "upload/services/evernote/TREvernoteService.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/googledrive/TRUploadGoogleDrive.h"
#include "upload/services/icloud/TRUploadiCloudHandler.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"
#include "upload/services/yandexdisk/TRUploadYandexDisk.h"
#include "upload/services/youtube/TRYouTubeService.h"

void registerAllServices(TRUploadPipeline& uploads, const TRServiceSources& sources)
{
    TRUploadSFTPHandler::registerIn(uploads);
    TRUploadFTPHandler::registerIn(uploads);
    TRUploadWebDAVHandler::registerIn(uploads);
    TRUploadS3Handler::registerIn(uploads);
    TRDropboxService::registerIn(uploads, sources.dropbox);
    TREvernoteService::registerIn(uploads);
    TRUploadYandexDisk::registerIn(uploads);
    TRBoxComServices::registerIn(uploads, sources.boxClient);
    TRCloudAppService::registerIn(uploads, sources.cloudAppFallback);
    TRUploadGoogleDrive::registerIn(uploads, sources.googleDrive);
    sources.youtube.registerIn(uploads);
    TRUploadiCloudHandler::registerIn(uploads);
}
