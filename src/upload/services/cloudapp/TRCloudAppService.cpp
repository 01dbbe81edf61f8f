#include "upload/services/cloudapp/TRCloudAppService.h"

#include "upload/TRUploadPipeline.h"

namespace TRCloudAppService {

void registerIn(TRUploadPipeline& pipeline, TRUploadCloudApp::Fallback fallback)
{
    pipeline.factory().registerHandlerClass<TRUploadCloudApp>(u"cloudapp", std::move(fallback));
}

} // namespace TRCloudAppService
