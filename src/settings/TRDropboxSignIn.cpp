/*
 * Holds the registered sign-in in an atomic pointer without owning it, so whoever registers it
 * must keep it alive.
 */
#include "settings/TRDropboxSignIn.h"

#include <atomic>

namespace {
std::atomic<TRDropboxSignIn*> trDropboxSignIn{nullptr};
} // namespace

TRDropboxSignIn* TRDropboxSignIn::instance()
{
    return trDropboxSignIn.load();
}

void TRDropboxSignIn::setInstance(TRDropboxSignIn* signIn)
{
    trDropboxSignIn.store(signIn);
}
