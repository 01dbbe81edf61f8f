#include "image/TRImageSaverLink.h"

#include <atomic>

namespace {
std::atomic<TRImageSaverLink*> trImageSaverLink{nullptr};
} // namespace

TRImageSaverLink* TRImageSaverLink::instance()
{
    return trImageSaverLink.load();
}

void TRImageSaverLink::setInstance(TRImageSaverLink* saver)
{
    trImageSaverLink.store(saver);
}
