#include "upload/services/box/TRBoxComServices.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/box/TRUploadBoxCom.h"

void TRBoxComServices::registerIn(TRUploadPipeline& pipeline, TRBoxComClientSource client)
{
    // The pipeline outlives the factory's makers.
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* link = &pipeline.links();
    pipeline.factory().registerService(8, [env, link, client](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(object, *env, link, client);
    });
}
