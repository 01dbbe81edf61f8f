#include "upload/services/cloudapp/TRCloudAppService.h"

#include "upload/TRUploadPipeline.h"

namespace TRCloudAppService {

void registerIn(TRUploadPipeline& pipeline, TRUploadCloudApp::Fallback fallback)
{
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* links = &pipeline.links();
    pipeline.factory().registerService(9, [env, links, fallback](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadCloudApp>(object, *env, links, fallback);
    });
}

} // namespace TRCloudAppService
