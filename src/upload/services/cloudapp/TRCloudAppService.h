#pragma once

#include "upload/services/cloudapp/TRUploadCloudApp.h"

class TRUploadPipeline;

// Registers CloudApp's uploads (service 9) with the pipeline's factory.
namespace TRCloudAppService {

// The pipeline outlives the factory's maker.
void registerIn(TRUploadPipeline& pipeline, TRUploadCloudApp::Fallback fallback);

} // namespace TRCloudAppService
