#include "settings/TRSettingsWindowLink.h"

#include <atomic>

namespace {
std::atomic<TRSettingsWindowLink*> trSettingsWindowLink{nullptr};
} // namespace

TRSettingsWindowLink* TRSettingsWindowLink::instance()
{
    return trSettingsWindowLink.load();
}

void TRSettingsWindowLink::setInstance(TRSettingsWindowLink* window)
{
    trSettingsWindowLink.store(window);
}
