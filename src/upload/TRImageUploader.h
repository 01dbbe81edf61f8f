#pragma once

#include "image/TRImageUploadLink.h"
#include "upload/TRUploadDestination.h"
#include "upload/TRUploadObject.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TRImage;
class TRLogManager;
class TRServerManager;
class TRUploadNotices;
class UploaderProxy;

// Where captures, images and files enter the upload pipeline: each becomes an upload item on a
// worker thread (encoding an image or reading a file never holds up the tray), and the item is
// routed to the default upload service on the main thread. An item that cannot be made (an
// image that does not encode, a file that cannot be read) is reported to the user.
class TRImageUploader : public QObject, public TRImageUploadLink {
    Q_OBJECT
public:
    TRImageUploader(UploaderProxy& uploads, TRServerManager& queue, TRUploadObject::Environment objects,
                    std::function<TRUploadNotices*()> notices, TRLogManager& log);

    // A fresh capture, marked as uploaded straight after the capture.
    void uploadImageAfterCapture(const std::shared_ptr<TRImage>& image) override;
    void uploadImage(const std::shared_ptr<TRImage>& image) override;
    void uploadFile(const QString& path) override;
    void uploadFile(const QString& path, const Retitle& retitle) override;
    void uploadImage(const std::shared_ptr<TRImage>& image, const Retitle& retitle) override;
    void uploadFile(const QString& path, const Retitle& retitle, const ImageFallback& fallback) override;
    void reprofileQueue() override;
    // The same to a chosen destination.
    void uploadImage(const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
                     const Retitle& retitle = {});
    void uploadFile(const QString& path, const TRUploadDestination& destination, const Retitle& retitle = {},
                    const ImageFallback& fallback = {});

    // Makes the item on a worker, then calls back on the main thread with it (none when it
    // could not be made); nothing is called once the uploader has gone.
    void makeObject(std::function<std::shared_ptr<TRUploadObject>()> maker,
                    std::function<void(const std::shared_ptr<TRUploadObject>&)> then);

private:
    // What the worker makes the item with: the editor's format read here, on the main thread,
    // where its window lives.
    TRUploadObject::Environment objectsNow() const;
    void queue(const std::shared_ptr<TRUploadObject>& object, bool afterCapture, const QString& failure,
               const TRUploadDestination& destination = {});

    UploaderProxy& m_uploads;
    TRServerManager& m_queue;
    const TRUploadObject::Environment m_objects;
    std::function<TRUploadNotices*()> m_notices;
    TRLogManager& m_log;
};
