#pragma once

#include "upload/services/cloudapp/TRCloudAppChallenge.h"

#include <QNetworkRequest>
#include <QUrl>

struct TRUploadEnvironment;

// What CloudApp's requests share: JSON asked for, and the account's credentials for
// TRCloudAppChallenge to answer with.
namespace TRCloudAppRequests {

QNetworkRequest jsonRequest(const TRUploadEnvironment& environment, const QUrl& url);
// The account's e-mail and password; none when signed out or either is missing.
TRCloudAppChallenge::Credentials credentials(const TRUploadEnvironment& environment);

} // namespace TRCloudAppRequests
