#include "upload/services/dropbox/TRDropboxService.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/dropbox/TRUploadDropboxHandler.h"

namespace TRDropboxService {

void registerIn(TRUploadPipeline& pipeline, TRDropboxClient& client)
{
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    TRDropboxClient* dropbox = &client;
    pipeline.factory().registerService(5, [env, link, dropbox](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadDropboxHandler>(object, *env, link,
                                                                                          *dropbox);
    });
}

} // namespace TRDropboxService
