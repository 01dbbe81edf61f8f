#pragma once

#include <QString>
#include <QUrl>

// What follows a download: open the result in the editor, save it in the downloads folder, or
// upload it (to the default service, to a numbered service, into a folder of the maker's cloud).
struct TRAfterDownloadInfo {
    enum Action { OpenInEditor, Save, UploadToDefaultService, UploadToService, UploadToTavrilenFolder };

    Action action = OpenInEditor;
    int service = 0;
    QString folder;

    static TRAfterDownloadInfo instanceForTavrEditor() { return {OpenInEditor, 0, {}}; }
    static TRAfterDownloadInfo instanceForSave() { return {Save, 0, {}}; }
    static TRAfterDownloadInfo instanceForDefaultUploadService() { return {UploadToDefaultService, 0, {}}; }
    static TRAfterDownloadInfo instanceForUploadToService(int service) { return {UploadToService, service, {}}; }
    static TRAfterDownloadInfo instanceForUploadToTavrilenFolder(const QString& folder)
    {
        return {UploadToTavrilenFolder, 0, folder};
    }
    bool operator==(const TRAfterDownloadInfo&) const = default;
};

// The downloader as the shell calls it: fetch a web address (http or https only; the shell
// refuses anything else before it gets here) and then act as the info says. The downloader
// names the file it writes itself, inside the program's downloads or temporary folder; nothing
// of the address decides where it goes. Until one is built, the shell tells the user that
// downloads are not available.
class TRDownloadLink {
public:
    virtual ~TRDownloadLink() = default;

    virtual void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) = 0;
};
