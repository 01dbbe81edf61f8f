#pragma once

#include <QString>

#include <functional>
#include <memory>

class TRImage;

// What the rest of the program asks of the upload pipeline. The pipeline plays this role once
// it is built; until then the callers are given none and leave uploads out (the upload
// commands are shown disabled).
class TRImageUploadLink {
public:
    virtual ~TRImageUploadLink() = default;

    // A fresh capture: wrapped in an upload item marked as uploaded straight after a capture
    // and queued for the default upload service.
    virtual void uploadImageAfterCapture(const std::shared_ptr<TRImage>& image) = 0;
    // An image or a file the user handed over (the clipboard, Open…), for the default service.
    virtual void uploadImage(const std::shared_ptr<TRImage>& image) = 0;
    virtual void uploadFile(const QString& path) = 0;
    // The same, its title made anew from its own title and MIME type (the file-name template).
    using Retitle = std::function<QString(const QString& title, const QString& mime)>;
    virtual void uploadFile(const QString& path, const Retitle& retitle) = 0;
    virtual void uploadImage(const std::shared_ptr<TRImage>& image, const Retitle& retitle)
    {
        (void)retitle;
        uploadImage(image);
    }
    // A file that cannot become an upload item goes as the image the fallback loads from it
    // instead, when one loads (the fallback may run on a worker thread).
    using ImageFallback = std::function<std::shared_ptr<TRImage>()>;
    virtual void uploadFile(const QString& path, const Retitle& retitle, const ImageFallback& fallback)
    {
        (void)fallback;
        if (retitle)
            uploadFile(path, retitle);
        else
            uploadFile(path);
    }
    // After wake: the head of the request queue starts again.
    virtual void reprofileQueue() = 0;
};
