#pragma once

#include "upload/services/box/TRBoxComClient.h"

class TRUploadPipeline;

// The uploads to Box (service 8); the program registers them with its pipeline's handler factory.
namespace TRBoxComServices {

void registerIn(TRUploadPipeline& pipeline, TRBoxComClientSource client);

} // namespace TRBoxComServices
