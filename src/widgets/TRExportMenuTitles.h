#pragma once

#include <QString>

// The rows of the export menus (the editor's and the recordings'): upload services by their
// numbers and share targets by their codes (their icons: TRExportMenuIcons). Titles are empty
// for a number no row has.
namespace TRExportMenuTitles {

QString serviceTitle(int service);
// 1 Facebook, 2 Twitter, 3 e-mail, 4 the synced folder.
QString shareServiceTitle(int share);

// The synced folder (the user's folder that a sync client keeps in the cloud) by what it does
// here: the menus' title and the words shown once a file was copied into it.
QString syncedFolderTitle();
QString copyToSyncedFolderTitle();
QString copiedToSyncedFolderText();

} // namespace TRExportMenuTitles
