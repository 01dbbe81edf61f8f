#pragma once

#include "platform/TRPortalScreenCast.h"

class QString;
class TRUserDefaults;

// A restore token is used up by its session: once the desktop grants a cast, the token it gave
// (or none, which drops the spent one) is written under key at once, whatever happens next.
void keepCastRestoreToken(TRUserDefaults& defaults, const QString& key, const TRPortalScreenCast::Started& started);
