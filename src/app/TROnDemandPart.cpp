#include "app/TROnDemandPart.h"

#include "foundation/TRLogManager.h"

void trReportPartNotLoaded(TRLogManager& log, const QString& origin, const QString& reason,
                           const std::function<void(const QString&)>& tell)
{
    log.addError(origin, reason, std::nullopt, origin);
    if (tell)
        tell(reason);
}
