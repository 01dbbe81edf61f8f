#include "upload/TRAuthCodeHandler.h"

#include "foundation/TRJSONSerialization.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

TRAuthCodeHandler::TRAuthCodeHandler(const TRUploadEnvironment& environment, Success success, Failure error)
    : m_environment(environment)
    , m_success(std::move(success))
    , m_error(std::move(error))
{
}

TRAuthCodeHandler::~TRAuthCodeHandler() = default;

void TRAuthCodeHandler::start()
{
    TRServerHandler::start();
    const auto account = m_environment.settings->accounts()->tavrilen();
    const QString token = account->isNull() ? QString() : account->token().value_or(QString());
    if (token.isEmpty()) {
        fail();
        return;
    }
    m_request
        = TRHTTPRequest::make(m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints,
                                                                     QStringLiteral("rpc/login/token/generate_code")));
    m_request->setMethod(QStringLiteral("POST"));
    const auto compact = TRJSONSerialization::dataWithJSONObject(QJsonObject{{QStringLiteral("access_token"), token}});
    m_request->setPostValue(QString::fromUtf8(compact.value_or(QByteArray("{}"))), QStringLiteral("query"));
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) {
            const QJsonObject answer = TRTavrilenAPI::parseReply(body).value_or(QJsonObject());
            m_request.reset();
            if (const Success block = std::exchange(m_success, {}))
                block(*this, answer.value(QStringLiteral("code")).toVariant().toString());
            stop();
        },
        {}, [this](TRHTTPRequest&, const QByteArray&, const TRError&) { fail(); });
}

void TRAuthCodeHandler::fail()
{
    m_request.reset();
    if (const Failure block = std::exchange(m_error, {}))
        block(*this);
    stop();
}

void TRAuthCodeHandler::stop()
{
    m_request.reset();
    TRServerHandler::stop();
}

TRProgress TRAuthCodeHandler::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Authenticating"), QString())
                      : TRProgress::instanceWithNoProgress();
}
