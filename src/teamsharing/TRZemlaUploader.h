#pragma once

#include "teamsharing/TRZemlaUploadBase.h"

#include <QJsonObject>
#include <QStringList>

class TRZemlaServer;

// Sends an item to a channel (or the team's cloud) from an account: items smaller than
// 10,485,760 bytes in one request, larger ones in parts. Once the service has the file, the
// after-upload step runs (TRZemlaAfterUpload, by the user's settings), then the caller's own
// success block, if any. Answers the queued upload.
namespace TRZemlaUploader {
inline const QString newDestination = QStringLiteral("NewDest for bottom text from editor");

std::shared_ptr<TRZemlaUploadBase> uploadObject(TRZemlaServer& server, const TRZemlaEnvironment& environment,
                                                const std::shared_ptr<TRZemlaUploadItem>& item,
                                                const std::optional<TRSlackChannel>& channel,
                                                const std::shared_ptr<TRZemlaAccount>& account,
                                                TRZemlaUploadBase::Success success = {});

// The tags of a team upload: the item's source and title, the program and the computer (from
// the device description), the kind and name of the conversation and the team's name; each
// only when known.
QStringList generateTags(const TRZemlaUploadItem& item, const QJsonObject& device,
                         const std::optional<TRSlackChannel>& channel, const std::optional<QString>& teamName);
} // namespace TRZemlaUploader
