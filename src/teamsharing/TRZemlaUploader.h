#pragma once

#include "teamsharing/TRZemlaUploadBase.h"

class TRZemlaServer;

// Sends an item to a channel (or the team's cloud) from an account: items smaller than
// 10,485,760 bytes in one request, larger ones in parts. Answers the queued upload.
namespace TRZemlaUploader {
std::shared_ptr<TRZemlaUploadBase> uploadObject(TRZemlaServer& server, const TRZemlaEnvironment& environment,
                                                const std::shared_ptr<TRZemlaUploadItem>& item,
                                                const std::optional<TRSlackChannel>& channel,
                                                const std::shared_ptr<TRZemlaAccount>& account,
                                                TRZemlaUploadBase::Success success);
}
