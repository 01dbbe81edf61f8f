#include "foundation/TRServiceCatalogue.h"

#include <algorithm>

namespace {
using E = TRServiceEntry;

// One entry per destination. A new service adds its entry here and its line to the program's
// service list; everything else of it lives in its own folders.
const std::vector<TRServiceEntry> trCatalogueEntries{
    {.number = 0,
     .key = "tavrilen",
     .frames = E::storageFrame,
     .frameName = "Tavrilen",
     .chooserTitle = "Tavrilen",
     .chooserIcon = "iconTavrilen_16x16",
     .exportTitle = "Tavrilen",
     .feedbackLabel = "Tavrilen",
     .analyticsDefaultLabel = "tavrilen",
     .adminName = "Tavrilen",
     .accountName = "Tavrilen",
     .chooserSlot = 11,
     .feedbackSlot = 9},
    {.number = 1,
     .key = "sftp",
     .frames = E::storageFrame,
     .frameName = "sFTP",
     .chooserTitle = "SFTP",
     .chooserIcon = "iconFTP",
     .dropZoneTitle = "sFTP",
     .exportTitle = "SFTP",
     .feedbackLabel = "SFTP",
     .analyticsName = "SFTP",
     .analyticsDefaultLabel = "sftp",
     .adminName = "sftp",
     .accountName = "sFTP",
     .chooserSlot = 9,
     .dropZoneSlot = 1,
     .feedbackSlot = 3},
    {.number = 2,
     .key = "ftp",
     .frames = E::storageFrame,
     .frameName = "FTP",
     .chooserTitle = "FTP",
     .chooserIcon = "iconFTP",
     .dropZoneTitle = "FTP",
     .exportTitle = "FTP",
     .feedbackLabel = "FTP",
     .analyticsName = "FTP",
     .analyticsDefaultLabel = "ftp",
     .adminName = "ftp",
     .accountName = "FTP",
     .chooserSlot = 10,
     .dropZoneSlot = 0,
     .feedbackSlot = 2},
    {.number = 3,
     .key = "webdav",
     .frames = E::storageFrame,
     .frameName = "WebDAV",
     .chooserTitle = "WebDAV",
     .chooserIcon = "iconFTP",
     .dropZoneTitle = "WebDAV",
     .exportTitle = "WebDAV",
     .feedbackLabel = "WebDAV",
     .analyticsName = "WebDAV",
     .analyticsDefaultLabel = "webdav",
     .adminName = "webdav",
     .accountName = "Webdav",
     .chooserSlot = 8,
     .dropZoneSlot = 2,
     .feedbackSlot = 1},
    {.number = 4,
     .key = "s3",
     .frames = E::storageFrame,
     .frameName = "Amazon S3",
     .chooserTitle = "Amazon S3",
     .chooserIcon = "iconS3",
     .dropZoneTitle = "Amazon S3",
     .exportTitle = "Amazon S3",
     .feedbackLabel = "Amazon S3",
     .analyticsName = "S3",
     .analyticsDefaultLabel = "s3",
     .adminName = "s3",
     .accountName = "Amazon S3",
     .chooserSlot = 7,
     .dropZoneSlot = 3,
     .feedbackSlot = 0},
    {.number = 5,
     .key = "dropbox",
     .frames = E::cloudFrame,
     .frameName = "Dropbox",
     .chooserTitle = "Dropbox",
     .chooserIcon = "iconDropbox_16x16",
     .dropZoneTitle = "Dropbox",
     .exportTitle = "Dropbox",
     .feedbackLabel = "Dropbox",
     .analyticsName = "Dropbox",
     .analyticsDefaultLabel = "dropbox",
     .adminName = "dropbox",
     .accountName = "Dropbox",
     .chooserSlot = 5,
     .dropZoneSlot = 5,
     .feedbackSlot = 8},
    {.number = 6,
     .key = "evernote",
     .frames = E::cloudFrame,
     .frameName = "Evernote",
     .chooserTitle = "Evernote",
     .chooserIcon = "iconEvernote_16x16",
     .dropZoneTitle = "Evernote",
     .exportTitle = "Evernote",
     .feedbackLabel = "Evernote",
     .analyticsName = "Evernote",
     .analyticsDefaultLabel = "evernote",
     .adminName = "evernote",
     .accountName = "Evernote",
     .chooserSlot = 6,
     .dropZoneSlot = 4,
     .feedbackSlot = 7},
    {.number = 7,
     .key = "yandexdisk",
     .frames = E::cloudFrame,
     .frameName = "Yandex.disk",
     .chooserTitle = "Yandex.disk",
     .chooserIcon = "iconYaDisk_16x16",
     .dropZoneTitle = "Yandex.disk",
     .exportTitle = "Yandex.Disk",
     .feedbackLabel = "Yandex Disk",
     .analyticsDefaultLabel = "yandex",
     .adminName = "yandex",
     .accountName = "YaDisk",
     .chooserSlot = 4,
     .dropZoneSlot = 6,
     .feedbackSlot = 5},
    {.number = 8,
     .key = "box",
     .frames = E::cloudFrame,
     .frameName = "Box.com",
     .chooserTitle = "Box.com",
     .chooserIcon = "iconBoxCom_16x16",
     .dropZoneTitle = "Box",
     .exportTitle = "Box",
     .feedbackLabel = "Box.com",
     .analyticsName = "BoxCom",
     .analyticsDefaultLabel = "boxcom",
     .adminName = "boxcom",
     .accountName = "BoxCom",
     .chooserSlot = 3,
     .dropZoneSlot = 7,
     .feedbackSlot = 6},
    {.number = 9,
     .key = "cloudapp",
     .frames = E::cloudFrame,
     .frameName = "CloudApp",
     .chooserTitle = "CloudApp",
     .chooserIcon = "iconCloudApp_16x16",
     .dropZoneTitle = "CloudApp",
     .exportTitle = "CloudApp",
     .feedbackLabel = "CloudApp",
     .analyticsName = "CloudApp",
     .analyticsDefaultLabel = "cloudapp",
     .adminName = "cloudapp",
     .accountName = "CloudApp",
     .chooserSlot = 2,
     .dropZoneSlot = 8,
     .feedbackSlot = 4},
    {.number = 10,
     .key = "googledrive",
     .frames = E::cloudFrame,
     .frameName = "Google Drive",
     .chooserTitle = "Google Drive",
     .chooserIcon = "GoogleDrive_16x16",
     .dropZoneTitle = "Google Drive",
     .exportTitle = "Google Drive",
     .feedbackLabel = "Google Drive",
     .analyticsName = "Google Drive",
     .accountName = "GoogleDrive",
     .chooserSlot = 1,
     .dropZoneSlot = 9,
     .feedbackSlot = 10},
    // Recordings only; it asks for its account when it uploads.
    {.number = 12, .key = "youtube", .exportTitle = "Youtube"},
    // The synced folder, the desktop's stand-in for iCloud Drive.
    {.number = 13,
     .key = "icloud",
     .frames = E::cloudFrame | E::storageFrame,
     .frameName = "iCloud",
     .chooserIcon = "icloud",
     .analyticsName = "iCloud Drive",
     .accountName = "Tavrilen",
     .chooserSlot = 0},
    // Zemla's channels, the team-sharing destination.
    {.number = 23, .key = "zemla", .accountName = "Zemla"},
};
} // namespace

namespace TRServiceCatalogue {

const std::vector<TRServiceEntry>& entries()
{
    return trCatalogueEntries;
}

const TRServiceEntry* find(int number)
{
    for (const TRServiceEntry& entry : trCatalogueEntries)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

const TRServiceEntry* find(QStringView key)
{
    for (const TRServiceEntry& entry : trCatalogueEntries)
        if (key == QLatin1String(entry.key))
            return &entry;
    return nullptr;
}

int numberOf(QStringView key)
{
    const TRServiceEntry* entry = find(key);
    return entry ? entry->number : -1;
}

std::vector<const TRServiceEntry*> inOrder(int TRServiceEntry::*slot)
{
    std::vector<const TRServiceEntry*> listed;
    for (const TRServiceEntry& entry : trCatalogueEntries)
        if (entry.*slot >= 0)
            listed.push_back(&entry);
    std::sort(listed.begin(), listed.end(),
              [slot](const TRServiceEntry* a, const TRServiceEntry* b) { return a->*slot < b->*slot; });
    return listed;
}

QString text(int number, const char* TRServiceEntry::*place)
{
    const TRServiceEntry* entry = find(number);
    return entry && entry->*place ? QString::fromLatin1(entry->*place) : QString();
}

} // namespace TRServiceCatalogue
