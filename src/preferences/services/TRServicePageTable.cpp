#include "preferences/services/TRServicePageTable.h"

#include "foundation/TRServiceCatalogue.h"

#include <QString>

#include <map>

namespace {
struct TRServicePageEntry {
    TRServicePageTable::Needs needs;
    TRServicePageMaker maker;
};

// Built on first use: the registrations run while the library's statics are made, in no set order.
std::map<QString, TRServicePageEntry>& trServicePageMakers()
{
    static std::map<QString, TRServicePageEntry> makers;
    return makers;
}

const TRServicePageEntry* trServicePageEntry(int service)
{
    // Looked up by key when asked: the catalogue is not read while the registrations run.
    const TRServiceEntry* entry = TRServiceCatalogue::find(service);
    if (!entry)
        return nullptr;
    const auto& makers = trServicePageMakers();
    const auto it = makers.find(QString::fromLatin1(entry->key));
    return it == makers.end() ? nullptr : &it->second;
}
} // namespace

namespace TRServicePageTable {

void add(QStringView key, Needs needs, TRServicePageMaker maker)
{
    trServicePageMakers()[key.toString()] = {needs, maker};
}

QWidget* make(int service, const TRServicePageSources& sources, QSize size, QWidget* parent)
{
    const TRServicePageEntry* page = trServicePageEntry(service);
    if (!page || (page->needs == Needs::signIns && !sources.signIns))
        return nullptr;
    return page->maker(sources, size, parent);
}

bool has(int service)
{
    return trServicePageEntry(service) != nullptr;
}

} // namespace TRServicePageTable
