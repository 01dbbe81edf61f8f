#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// One upload destination as the program knows it everywhere: its number (what settings, the
// queue and the history store), its key (the name of its folders, what it registers under) and
// the words each place shows for it. The places' words differ on purpose where they differ
// (stored settings, support's readers and the usage reports rely on them): each place reads its
// own. A place without words for a service (nullptr) does not show it.
struct TRServiceEntry {
    // Which frames of the Account pane carry the service's page: the cloud frame (the page's
    // "Make default" finds the service by name) or the storage frame (by title).
    enum Frame { noFrame = 0, cloudFrame = 1, storageFrame = 2 };

    int number = -1;
    const char* key = nullptr;
    int frames = noFrame;
    // The Account pane's frame of the service's page.
    const char* frameName = nullptr;
    // The Account pane's service chooser: the row's title (none: the synced folder's, which is
    // said in the user's language) and its picture in resources/icons/services.
    const char* chooserTitle = nullptr;
    const char* chooserIcon = nullptr;
    // The drop zone's row.
    const char* dropZoneTitle = nullptr;
    // The editor's and the recordings' export menus.
    const char* exportTitle = nullptr;
    // The feedback message's list of the services the user is signed in to.
    const char* feedbackLabel = nullptr;
    // The usage reports: the "Uploads" event's action, and the default service's label.
    const char* analyticsName = nullptr;
    const char* analyticsDefaultLabel = nullptr;
    // The administrators' test window.
    const char* adminName = nullptr;
    // The name the account records register the number under.
    const char* accountName = nullptr;
    // Where the service's row stands in the lists that show several: the chooser counts from the
    // bottom slot; -1 leaves it out.
    int chooserSlot = -1;
    int dropZoneSlot = -1;
    int feedbackSlot = -1;
};

namespace TRServiceCatalogue {

// Every service, by number.
const std::vector<TRServiceEntry>& entries();
// None for a number or key no service has.
const TRServiceEntry* find(int number);
const TRServiceEntry* find(QStringView key);
// The number of a key; -1 for a key no service has.
int numberOf(QStringView key);

// The services that have a slot in the list, in its order.
std::vector<const TRServiceEntry*> inOrder(int TRServiceEntry::*slot);

// A place's words as text; empty where the place has none for the number.
QString text(int number, const char* TRServiceEntry::*place);

} // namespace TRServiceCatalogue
