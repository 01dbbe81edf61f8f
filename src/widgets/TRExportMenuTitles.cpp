#include "widgets/TRExportMenuTitles.h"

#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRStrings.h"

namespace TRExportMenuTitles {

QString serviceTitle(int service)
{
    return TRServiceCatalogue::text(service, &TRServiceEntry::exportTitle);
}

QString shareServiceTitle(int share)
{
    switch (share) {
    case 1:
        return QStringLiteral("Facebook");
    case 2:
        return QStringLiteral("Twitter");
    case 3:
        return QStringLiteral("Email");
    case 4:
        return syncedFolderTitle();
    default:
        return QString();
    }
}

QString syncedFolderTitle()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Синхронизируемая папка")
                                               : QStringLiteral("Synced Folder");
}

QString copyToSyncedFolderTitle()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Копировать в синхронизируемую папку")
                                               : QStringLiteral("Copy to Synced Folder");
}

QString copiedToSyncedFolderText()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Скопировано в синхронизируемую папку")
                                               : QStringLiteral("Copied to the synced folder");
}

} // namespace TRExportMenuTitles
