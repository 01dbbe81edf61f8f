#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRServerHandler.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>

struct TRUploadEnvironment;

// Told the outcome of a limited team-member token request.
class TRAdditionalRequestsDelegate {
public:
    virtual ~TRAdditionalRequestsDelegate() = default;
    virtual void AdditionalRequestHandlerSuccess(TRServerHandler* handler, const QJsonObject& withParams) = 0;
    virtual void AdditionalRequestHandlerFailedWithWrongCredentials(TRServerHandler* handler) = 0;
    virtual void AdditionalRequestHandlerFailed(TRServerHandler* handler, const QString& WithError, int andCode) = 0;
};

// Asks the maker's API for a limited token of a team member for a service
// ("team/member/limited_token/get"). Refusals are announced to the login form as a refused
// sign-in is. Nothing in the program starts it yet.
class TRAdditionalRequestsHandler : public TRServerHandler {
    Q_OBJECT
public:
    using Success = std::function<void(const QJsonObject& answer)>;
    using Failure = std::function<void(const QVariantMap& error)>;

    TRAdditionalRequestsHandler(const TRUploadEnvironment& environment, const QString& token,
                                const QString& serviceName, Success success = {}, Failure error = {});
    ~TRAdditionalRequestsHandler() override;

    // The request's parameters: the token, the service and the device without its id.
    static QJsonObject query(const TRUploadEnvironment& environment, const QString& token, const QString& serviceName);

    void start() override;
    void stop() override;
    int priority() const override { return highPriority; }
    bool isSingle() const override { return true; }

private:
    void replied(const QByteArray& body);
    void failed(const QString& message, int code, const QVariantMap& error);
    TRAdditionalRequestsDelegate* requestsDelegate() const;

    const TRUploadEnvironment& m_environment;
    const QString m_token;
    const QString m_serviceName;
    Success m_success;
    Failure m_error;
    TRHTTPRequestPtr m_request;
};
