/*
 * Holds one process-wide alerts pointer in an atomic, null until setInstance() stores one; nothing
 * here owns or deletes it.
 */
#include "foundation/TRUserAlerts.h"

#include <atomic>

namespace {
std::atomic<TRUserAlerts*> trUserAlerts{nullptr};
} // namespace

TRUserAlerts* TRUserAlerts::instance()
{
    return trUserAlerts.load();
}

void TRUserAlerts::setInstance(TRUserAlerts* alerts)
{
    trUserAlerts.store(alerts);
}
