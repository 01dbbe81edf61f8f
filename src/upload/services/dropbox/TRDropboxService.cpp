#include "upload/services/dropbox/TRDropboxService.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/dropbox/TRUploadDropboxHandler.h"

namespace TRDropboxService {

void registerIn(TRUploadPipeline& pipeline, TRDropboxClient& client)
{
    pipeline.factory().registerHandlerClass<TRUploadDropboxHandler>(u"dropbox", std::ref(client));
}

} // namespace TRDropboxService
