/*
 * Builds a fresh manager, clears its cache and hands ownership of it to the caller.
 */
#include "foundation/NetworkHelpers.h"

#include "foundation/TRNetworkAccessManager.h"

namespace TRNetwork {

std::unique_ptr<QNetworkAccessManager> networkSession()
{
    auto session = std::make_unique<TRNetworkAccessManager>();
    session->setCache(nullptr);
    return session;
}

} // namespace TRNetwork
