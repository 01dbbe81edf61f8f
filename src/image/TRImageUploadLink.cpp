#include "image/TRImageUploadLink.h"

#include <atomic>

namespace {
std::atomic<TRImageUploadLink*> trImageUploadLink{nullptr};
} // namespace

TRImageUploadLink* TRImageUploadLink::instance()
{
    return trImageUploadLink.load();
}

void TRImageUploadLink::setInstance(TRImageUploadLink* uploader)
{
    trImageUploadLink.store(uploader);
}
