#include "upload/services/box/TRBoxComServices.h"

#include "upload/TRUploadPipeline.h"
#include "upload/services/box/TRUploadBoxCom.h"

void TRBoxComServices::registerIn(TRUploadPipeline& pipeline, TRBoxComClientSource client)
{
    pipeline.factory().registerHandlerClass<TRUploadBoxCom>(u"box", std::move(client));
}
