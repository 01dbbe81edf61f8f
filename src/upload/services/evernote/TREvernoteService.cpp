#include "upload/services/evernote/TREvernoteService.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/evernote/TRUploadEvernote.h"

void TREvernoteService::registerIn(TRUploadPipeline& pipeline)
{
    // The pipeline outlives the factory's makers.
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    pipeline.factory().registerService(6, [env, link](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadEvernote>(object, *env, link);
    });
}
