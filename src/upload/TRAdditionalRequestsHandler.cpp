#include "upload/TRAdditionalRequestsHandler.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRDeviceInfo.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

TRAdditionalRequestsHandler::TRAdditionalRequestsHandler(const TRUploadEnvironment& environment, const QString& token,
                                                         const QString& serviceName, Success success, Failure error)
    : m_environment(environment)
    , m_token(token)
    , m_serviceName(serviceName)
    , m_success(std::move(success))
    , m_error(std::move(error))
{
}

TRAdditionalRequestsHandler::~TRAdditionalRequestsHandler() = default;

TRAdditionalRequestsDelegate* TRAdditionalRequestsHandler::requestsDelegate() const
{
    return dynamic_cast<TRAdditionalRequestsDelegate*>(deleg());
}

QJsonObject TRAdditionalRequestsHandler::query(const TRUploadEnvironment& environment, const QString& token,
                                               const QString& serviceName)
{
    return {{QStringLiteral("token"), token},
            {QStringLiteral("service"), serviceName},
            {QStringLiteral("device_info"), TRDeviceInfo::deviceObject(*environment.settings, false)}};
}

void TRAdditionalRequestsHandler::start()
{
    TRServerHandler::start();
    m_request
        = TRHTTPRequest::make(m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints,
                                                                     QStringLiteral("team/member/limited_token/get")));
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(query(m_environment, m_token, m_serviceName))),
                            QStringLiteral("query"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                                    m_environment.log->addError(error.domain, error.description, std::nullopt,
                                                                TR_LOG_ORIGIN);
                                    failed(QStringLiteral("Failed to send query"), -1,
                                           {{QStringLiteral("error"), QStringLiteral("Failed to send query")}});
                                });
}

void TRAdditionalRequestsHandler::failed(const QString& message, int code, const QVariantMap& error)
{
    m_request.reset();
    if (auto* delegate = requestsDelegate())
        delegate->AdditionalRequestHandlerFailed(this, message, code);
    setActive(false);
    reportFinished();
    if (const Failure block = std::exchange(m_error, {}))
        block(error);
}

void TRAdditionalRequestsHandler::replied(const QByteArray& body)
{
    m_request.reset();
    TRError parseError;
    const auto answer = TRTavrilenAPI::parseReply(body, &parseError);
    if (!answer) {
        m_environment.log->addError(parseError.domain, parseError.description, std::nullopt, TR_LOG_ORIGIN);
        failed(QStringLiteral("Failed to deserialize answer"), -1,
               {{QStringLiteral("Error"), QStringLiteral("Domain Error")}});
        return;
    }
    if (TRTavrilenAPI::succeeded(*answer)) {
        if (auto* delegate = requestsDelegate())
            delegate->AdditionalRequestHandlerSuccess(this, *answer);
        setActive(false);
        reportFinished();
        if (const Success block = std::exchange(m_success, {}))
            block(*answer);
        m_environment.log->addActivity(QStringLiteral("Tavrilen Authentication successful"), TR_LOG_ORIGIN);
        return;
    }
    // Announced as a refused sign-in is.
    const QString message = TRAuthentificationHandler::messageForError(*answer);
    if (m_environment.analytics)
        m_environment.analytics->tavrilenLoginFailed(message);
    TRAuthentificationHandler::postFormMessage(m_environment, message);
    m_environment.log->addError(answer->value(QStringLiteral("error")).toVariant().toString(),
                                answer->value(QStringLiteral("description")).toVariant().toString(), std::nullopt,
                                TR_LOG_ORIGIN);
    const int code = int(TRTavrilenAPI::integerValue(answer->value(QStringLiteral("error"))));
    const QString description = answer->value(QStringLiteral("error_description")).toVariant().toString();
    if (code == TRAuthentificationHandler::wrongCredentialsCode) {
        if (auto* delegate = requestsDelegate())
            delegate->AdditionalRequestHandlerFailedWithWrongCredentials(this);
        setActive(false);
        reportFinished();
        if (const Failure block = std::exchange(m_error, {}))
            block({{QStringLiteral("error"), QStringLiteral("Wrong credentials")}});
        return;
    }
    failed(description, code, {{QStringLiteral("error"), description}});
}

void TRAdditionalRequestsHandler::stop()
{
    m_request.reset();
    TRServerHandler::stop();
}
