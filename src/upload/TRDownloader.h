#pragma once

#include "upload/TRAfterDownloadInfo.h"
#include "upload/TRDownloaderProtocol.h"
#include "upload/TRUploadObject.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TRDownloadHandler;
class TRImage;
class TRImageEditorLink;
class TRProgressTracker;
class UploaderProxy;
struct TRUploadEnvironment;

// Fetches images from web addresses and then does what was asked for each address: opens the
// image in the editor, uploads it (to a service, into a folder of the maker's cloud or to the
// default service), saves it in the downloads folder, copies it, or opens it in the external
// image editor. It remembers the request under the address (a second download of the same
// address replaces it: whichever finishes first acts) and keeps one download per call until it
// has finished. Failures are shown to the user. Main thread.
class TRDownloader : public TRDownloaderProtocol {
public:
    struct Environment {
        const TRUploadEnvironment* uploads = nullptr;
        UploaderProxy* proxy = nullptr;
        TRUploadObject::Environment objects;
        // May be null: no progress animation.
        TRProgressTracker* tracker = nullptr;
        // Where downloads arrive: the program's private temporary folder.
        QString folder;
        // Where "save" puts them.
        std::function<QString()> downloadsDir;
        // The editor, as the program has it (none: not built).
        std::function<TRImageEditorLink*()> editor;
        // Puts the image on the clipboard as the copy settings say.
        std::function<void(const TRImage& image)> copyImage;
        // Says "File saved" under the tray icon; a click shows the file.
        std::function<void(const QString& path)> fileSaved;
        // Opens the file with the application of the desktop entry, without a shell.
        std::function<bool(const QString& desktopEntry, const QString& path, QString* error)> openWithApplication;
    };

    explicit TRDownloader(Environment environment);
    ~TRDownloader() override;
    TRDownloader(const TRDownloader&) = delete;
    TRDownloader& operator=(const TRDownloader&) = delete;

    void downloadURL(const QUrl& url, const TRAfterDownloadInfo& withInfo);

    // Downloads still running, and the addresses waiting for theirs.
    std::size_t runningCount() const { return m_handlers.size(); }
    bool isWaitingFor(const QUrl& url) const { return m_downloadingURLs.count(url) > 0; }

    // TRDownloaderProtocol
    void downloaderReceivedContent(TRDownloadHandler* handler, const QString& path, const QString& mime,
                                   std::uint64_t size) override;
    void downloaderReceivedError(TRDownloadHandler* handler, const std::optional<TRError>& error) override;
    void downloaderFinishedItsWork(TRDownloadHandler* handler) override;
    bool downloaderReceivedType(TRDownloadHandler* handler, const QString& mime, std::uint64_t size) override;

private:
    struct HandlerDeleter {
        void operator()(TRDownloadHandler* handler) const;
    };

    void copy(const QString& path);
    void openInExternalEditor(const QString& path);
    void save(const QString& path);
    void openInEditor(const QString& path, const TRAfterDownloadInfo& info);
    void upload(const QString& path, const QString& mime, std::uint64_t size, const TRAfterDownloadInfo& info);
    void showFailure(const TRError& error);
    void tellUser(const QString& text);

    Environment m_env;
    std::map<QUrl, TRAfterDownloadInfo> m_downloadingURLs;
    std::vector<std::unique_ptr<TRDownloadHandler, HandlerDeleter>> m_handlers;
};
