#pragma once

#include "image/TRImageUploadLink.h"
#include "shell/TRDownloadLink.h"
#include "shell/TRDropZoneProtocol.h"
#include "shell/TRFileRefusal.h"
#include "upload/TRUploadDestination.h"

#include <functional>

class TRFilenameTemplate;
class TRImageEditorLink;
class TRLogManager;

// The handlers behind the drop zone: files and images are uploaded to the chosen destination
// or opened in the editor (a movie in the video viewer), addresses are fetched by the downloader
// which then uploads or opens what it got. With "Apply template to opened files" on, dropped
// files go up under the file-name template's title. A part that is not built yet is told to
// the user.
class TRDropHandler : public TRDropZoneProtocol {
public:
    struct Environment {
        TRLogManager& log;
        TRFilenameTemplate& titles;
        // Uploads, where built: an image (encoded in the settings' format) or a file as it is;
        // with a retitle, the item's title is made anew from its own and its MIME type.
        using Retitle = TRImageUploadLink::Retitle;
        std::function<void(const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
                           const Retitle& retitle)>
            uploadImage;
        std::function<void(const QString& path, const TRUploadDestination& destination, const Retitle& retitle)>
            uploadFile;
        TRImageEditorLink* editor;
        std::function<TRDownloadLink*()> downloads;
        std::function<void(const QString& path)> openVideo;
        // "Apply template to opened files".
        std::function<bool()> applyTemplate;
        std::function<void(const QString& text)> showTextMessage;
        // The settings' default upload service, where a link dropped on the plain zone goes.
        std::function<int()> defaultService;
        // Files dropped on a team's channel: sent there (team id, channel id).
        std::function<void(const QStringList& paths, const QString& teamId, const QString& channelId)>
            uploadFilesToChannel = {};
    };

    explicit TRDropHandler(Environment environment);

    void droppedImageURL(const QUrl& url) override;
    void droppedImageURL(const QUrl& url, const QJsonObject& onFolder) override;
    void droppedImageURLOnEditor(const QUrl& url) override;
    void droppedImageURL(const QUrl& url, int onService) override;
    void droppedSiteURL(const QUrl& url) override;
    void droppedSiteURL(const QUrl& url, const QJsonObject& onFolder) override;
    void droppedSiteURLOnEditor(const QUrl& url) override;
    void droppedSiteURL(const QUrl& url, int onService) override;
    void droppedImage(const std::shared_ptr<TRImage>& image) override;
    void droppedImage(const std::shared_ptr<TRImage>& image, const QJsonObject& onFolder) override;
    void droppedImageOnEditor(const std::shared_ptr<TRImage>& image) override;
    void droppedImage(const std::shared_ptr<TRImage>& image, int onService) override;
    void droppedFilenames(const QStringList& paths) override;
    void droppedFilenames(const QStringList& paths, const QJsonObject& onFolder) override;
    void droppedFilenamesOnEditor(const QStringList& paths) override;
    void droppedFilenames(const QStringList& paths, int onService) override;
    void droppedFilenamesOnChannel(const QStringList& paths, const QString& teamId, const QString& channelId) override;

private:
    void uploadFiles(const QStringList& paths, const TRUploadDestination& destination, bool everyImage);
    void uploadImage(const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination);
    void download(const QUrl& url, const TRAfterDownloadInfo& info);
    void openInEditor(const std::shared_ptr<TRImage>& image);
    void unavailable(const QString& name, const QString& reason, const QString& english, const QString& russian);
    // A dropped file not taken: logged, and the user told why.
    void refuse(const QString& path, TRFileRefusal::Reason reason);

    Environment m_env;
};
