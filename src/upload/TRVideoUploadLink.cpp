#include "upload/TRVideoUploadLink.h"

#include <atomic>

namespace {
std::atomic<TRVideoUploadLink*> trVideoUploadLink{nullptr};
} // namespace

TRVideoUploadLink* TRVideoUploadLink::instance()
{
    return trVideoUploadLink.load();
}

void TRVideoUploadLink::setInstance(TRVideoUploadLink* viewer)
{
    trVideoUploadLink.store(viewer);
}
