#pragma once

#include "preferences/services/TRAccountPageParts.h"
#include "preferences/services/TRServicePagesMaker.h"

#include <QSize>
#include <QStringView>

class QWidget;

// What a service's page is made over: the parts every page has, and the program's sign-ins and
// registrations that the cloud services' pages need (none where only the parts are at hand: those
// pages are then not made).
struct TRServicePageSources {
    const TRAccountPageParts& parts;
    const TRServicePagesMaker::Environment* signIns = nullptr;
};

// Makes a service's page for the Account pane; none where its sources are not at hand.
using TRServicePageMaker = QWidget* (*)(const TRServicePageSources& sources, QSize size, QWidget* parent);

// The Account pane's pages by service: each service's folder puts its maker in under the
// service's key when the library is loaded (TRServicePageRegistration).
namespace TRServicePageTable {

// What a page needs besides the parts.
enum class Needs { partsOnly, signIns };

void add(QStringView key, Needs needs, TRServicePageMaker maker);
// The service's page; none for a service without a page or whose page needs what the sources lack.
QWidget* make(int service, const TRServicePageSources& sources, QSize size, QWidget* parent);
// Whether the service's folder registered a page.
bool has(int service);

// The maker of a page that needs the parts alone.
template<class Page> QWidget* partsPage(const TRServicePageSources& sources, QSize size, QWidget* parent)
{
    return new Page(sources.parts, size, parent);
}

} // namespace TRServicePageTable

// Puts a service folder's page maker into the table as the library is loaded; one per service,
// at namespace scope in the folder.
struct TRServicePageRegistration {
    TRServicePageRegistration(QStringView key, TRServicePageMaker maker,
                              TRServicePageTable::Needs needs = TRServicePageTable::Needs::partsOnly)
    {
        TRServicePageTable::add(key, needs, maker);
    }
};
