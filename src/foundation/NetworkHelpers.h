#pragma once

#include <memory>

class QNetworkAccessManager;

namespace TRNetwork {

// A new network access manager on each call, without a cache, so that no reply is ever served
// from an earlier one.
std::unique_ptr<QNetworkAccessManager> networkSession();

} // namespace TRNetwork
