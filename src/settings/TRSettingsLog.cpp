#include "settings/TRSettingsLog.h"

Q_LOGGING_CATEGORY(lcTRSettings, "tavrilen.settings")

namespace TRSettingsLog {

void console(const QString& message)
{
    qCWarning(lcTRSettings).noquote() << message;
}

} // namespace TRSettingsLog
