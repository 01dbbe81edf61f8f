#include "upload/TRLimitedTokenRequest.h"

#include "upload/TRAdditionalRequestsHandler.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

TRLimitedTokenRequest::TRLimitedTokenRequest(const TRUploadEnvironment& environment, const QString& serviceName,
                                             const QString& token)
    : m_url(TRTavrilenAPI::endpoint(*environment.endpoints, QStringLiteral("team/member/limited_token/get")))
    , m_query(TRAdditionalRequestsHandler::query(environment, token, serviceName))
{
}

void TRLimitedTokenRequest::start()
{
    TRServerHandler::start();
    // Nothing of its own to run: it would otherwise stay active in the queue for good.
    TRServerHandler::stop();
}
