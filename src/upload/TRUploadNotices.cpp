#include "upload/TRUploadNotices.h"

#include <atomic>

namespace {
std::atomic<TRUploadNotices*> trUploadNotices{nullptr};
} // namespace

TRUploadNotices* TRUploadNotices::instance()
{
    return trUploadNotices.load();
}

void TRUploadNotices::setInstance(TRUploadNotices* notices)
{
    trUploadNotices.store(notices);
}
