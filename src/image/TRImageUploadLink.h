#pragma once

#include <memory>

class TRImage;

// Uploads of fresh captures: the upload pipeline wraps the image in an upload item marked as
// uploaded straight after a capture and queues it for the default upload service. The pipeline
// registers itself at start-up; until it has, instance() answers none.
class TRImageUploadLink {
public:
    virtual ~TRImageUploadLink() = default;

    virtual void uploadImageAfterCapture(const std::shared_ptr<TRImage>& image) = 0;

    static TRImageUploadLink* instance();
    static void setInstance(TRImageUploadLink* uploader);
};
