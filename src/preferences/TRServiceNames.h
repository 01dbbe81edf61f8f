#pragma once

#include <QString>

// The names the page frames know their service by, and the service numbers they stand for.
// The frames' "Make default" buttons turn these names into the default upload service, so the
// strings are exact.
namespace TRServiceNames {

// A cloud service's name as the shared cloud frame is given it ("Dropbox" 5, "Evernote" 6,
// "Yandex.disk" 7, "Box.com" 8, "CloudApp" 9, "Google Drive" 10, "iCloud" 13); -1 for others.
int serviceForName(const QString& name);
// A storage or maker frame's title ("Tavrilen" 0, "sFTP" 1, "FTP" 2, "WebDAV" 3, "Amazon S3" 4,
// "iCloud" 13); 255 for others.
int serviceForTitle(const QString& title);
// The name or title a service's page is shown under (numbers without a page: the maker's).
QString nameForService(int service);

} // namespace TRServiceNames
