#include "platform/TRCastRestoreToken.h"

#include "foundation/TRUserDefaults.h"

void keepCastRestoreToken(TRUserDefaults& defaults, const QString& key, const TRPortalScreenCast::Started& started)
{
    if (started.outcome != TRPortalAnswer::Outcome::Granted)
        return;
    if (started.restoreToken.isEmpty())
        defaults.remove(key);
    else
        defaults.setValue(key, started.restoreToken);
    defaults.sync();
}
