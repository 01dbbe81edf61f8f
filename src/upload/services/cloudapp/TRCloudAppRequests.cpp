#include "upload/services/cloudapp/TRCloudAppRequests.h"

#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"

namespace TRCloudAppRequests {

QNetworkRequest jsonRequest(const TRUploadEnvironment& environment, const QUrl& url)
{
    QNetworkRequest request = TRCloudHTTP::request(environment, url);
    request.setRawHeader("Accept", "application/json");
    return request;
}

TRCloudAppChallenge::Credentials credentials(const TRUploadEnvironment& environment)
{
    TRSettingsManager* settings = environment.settings;
    return [settings]() -> std::optional<std::pair<QString, QString>> {
        const auto account = settings->accounts()->cloudApp();
        if (account->isNull())
            return std::nullopt;
        const auto user = account->userName();
        const auto password = account->password();
        if (!user || user->isEmpty() || !password || password->isEmpty())
            return std::nullopt;
        return std::make_pair(*user, *password);
    };
}

} // namespace TRCloudAppRequests
