#include "preferences/TRServiceNames.h"

#include "foundation/TRServiceCatalogue.h"

namespace {
int trServiceInFrame(const QString& name, int frame, int none)
{
    for (const TRServiceEntry& entry : TRServiceCatalogue::entries())
        if ((entry.frames & frame) && name == QLatin1String(entry.frameName))
            return entry.number;
    return none;
}
} // namespace

namespace TRServiceNames {

int serviceForName(const QString& name)
{
    return trServiceInFrame(name, TRServiceEntry::cloudFrame, -1);
}

int serviceForTitle(const QString& title)
{
    return trServiceInFrame(title, TRServiceEntry::storageFrame, 255);
}

QString nameForService(int service)
{
    const TRServiceEntry* entry = TRServiceCatalogue::find(service);
    if (entry && entry->frames != TRServiceEntry::noFrame)
        return QString::fromLatin1(entry->frameName);
    return QStringLiteral("Tavrilen");
}

} // namespace TRServiceNames
