/*
 * Keeps one process-wide pointer to the sign-in holder, set and read atomically and never deleted
 * here.
 */
#include "settings/TRGoogleDriveAuth.h"

#include <atomic>

namespace {
std::atomic<TRGoogleDriveAuth*> trGoogleDriveHolder{nullptr};
} // namespace

TRGoogleDriveAuth* TRGoogleDriveAuth::instance()
{
    return trGoogleDriveHolder.load();
}

void TRGoogleDriveAuth::setInstance(TRGoogleDriveAuth* holder)
{
    trGoogleDriveHolder.store(holder);
}
