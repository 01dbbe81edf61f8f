#include "upload/services/TRStorageServices.h"

#include "upload/TRUploadHandlerFactory.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

void TRStorageServices::registerIn(TRUploadHandlerFactory& factory, const TRUploadEnvironment& environment,
                                   TRURLHandler& links)
{
    const TRUploadEnvironment* env = &environment;
    TRURLHandler* link = &links;
    factory.registerService(3, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(object, *env, link);
    });
}
