#pragma once

#include <QIcon>
#include <QString>

// The rows of the export menus (the editor's and the recordings'): upload services by their
// numbers and share targets by their codes, with their 16-point icons. Titles are empty for a
// number no row has.
namespace TRExportMenuTitles {

QString serviceTitle(int service);
// 1 Facebook, 2 Twitter, 3 e-mail, 4 the synced folder.
QString shareServiceTitle(int share);

// The icon's resource name: "Other" for a service number no row has; empty for an unknown
// share code.
QString serviceIconName(int service);
QString shareServiceIconName(int share);
// The icon of that name; a null icon for an empty name.
QIcon icon(const QString& name);

} // namespace TRExportMenuTitles
