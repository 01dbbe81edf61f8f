#include "upload/services/TRStorageServices.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

void TRStorageServices::registerIn(TRUploadPipeline& pipeline)
{
    // The pipeline owns the environment and the link step, and outlives its factory's makers.
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    TRUploadHandlerFactory& factory = pipeline.factory();
    factory.registerService(1, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadSFTPHandler>(object, *env, link);
    });
    factory.registerService(2, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadFTPHandler>(object, *env, link);
    });
    factory.registerService(3, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(object, *env, link);
    });
    factory.registerService(4, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(object, *env, *link);
    });
}
