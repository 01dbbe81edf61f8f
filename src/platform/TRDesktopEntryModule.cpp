#include "platform/TRDesktopEntryModule.h"

#include "foundation/TRModuleLoader.h"
#include "platform/TRDesktopEntryFunctions.h"

const TRDesktopEntryFunctions* TRDesktopEntryModule::functions(QString* why)
{
    static TRModule<const TRDesktopEntryFunctions> module(QStringLiteral(TAVRILEN_DESKTOP_MODULE),
                                                          trDesktopEntryEntryName);
    QString reason;
    const TRDesktopEntryFunctions* table = module.get(&reason);
    if (!table && why)
        *why = QStringLiteral("The desktop's application library could not be loaded: %1").arg(reason);
    return table;
}
