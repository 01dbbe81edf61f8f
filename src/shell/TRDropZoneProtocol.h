#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class TRImage;

// What a drop hands over, by the kind of content (an image address, a page address, an image,
// files) and the destination: the default upload service (plain form), a folder of the maker's
// cloud (the folder's record: "id", "title", "items_count"), the editor, a numbered service,
// or (files only) a channel of a team.
class TRDropZoneProtocol {
public:
    virtual ~TRDropZoneProtocol() = default;

    virtual void droppedImageURL(const QUrl& url) = 0;
    virtual void droppedImageURL(const QUrl& url, const QJsonObject& onFolder) = 0;
    virtual void droppedImageURLOnEditor(const QUrl& url) = 0;
    virtual void droppedImageURL(const QUrl& url, int onService) = 0;
    virtual void droppedSiteURL(const QUrl& url) = 0;
    virtual void droppedSiteURL(const QUrl& url, const QJsonObject& onFolder) = 0;
    virtual void droppedSiteURLOnEditor(const QUrl& url) = 0;
    virtual void droppedSiteURL(const QUrl& url, int onService) = 0;
    virtual void droppedImage(const std::shared_ptr<TRImage>& image) = 0;
    virtual void droppedImage(const std::shared_ptr<TRImage>& image, const QJsonObject& onFolder) = 0;
    virtual void droppedImageOnEditor(const std::shared_ptr<TRImage>& image) = 0;
    virtual void droppedImage(const std::shared_ptr<TRImage>& image, int onService) = 0;
    virtual void droppedFilenames(const QStringList& paths) = 0;
    virtual void droppedFilenames(const QStringList& paths, const QJsonObject& onFolder) = 0;
    virtual void droppedFilenamesOnEditor(const QStringList& paths) = 0;
    virtual void droppedFilenames(const QStringList& paths, int onService) = 0;
    // Files dropped on a channel of a team; nothing by default.
    virtual void droppedFilenamesOnChannel(const QStringList& paths, const QString& teamId, const QString& channelId) {}
};
