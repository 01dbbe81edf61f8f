#include "upload/services/evernote/TREvernoteService.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/evernote/TRUploadEvernote.h"

void TREvernoteService::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadEvernote>(u"evernote");
}
