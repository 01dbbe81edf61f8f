#pragma once

#include <QIcon>
#include <QString>

// The 16-point icons of the export menus' rows: the image name of an upload service by its
// number ("Other" for a number no service has) and of a share target by its code (empty for
// none), and the icon of an image name (null when there is no such image).
namespace TRExportMenuIcons {

QString serviceIconName(int service);
QString shareServiceIconName(int share);
QIcon icon(const QString& name);

} // namespace TRExportMenuIcons
