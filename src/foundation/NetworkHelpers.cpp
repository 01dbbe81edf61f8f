#include "foundation/NetworkHelpers.h"

#include <QNetworkAccessManager>

namespace TRNetwork {

std::unique_ptr<QNetworkAccessManager> networkSession()
{
    auto session = std::make_unique<QNetworkAccessManager>();
    session->setCache(nullptr);
    return session;
}

} // namespace TRNetwork
