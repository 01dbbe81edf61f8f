#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QString>

#include <functional>

struct TRUploadEnvironment;

// Asks the maker's API for a one-time login code for the signed-in user
// ("rpc/login/token/generate_code"). Nothing in the program starts it yet.
class TRAuthCodeHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    using Success = std::function<void(TRAuthCodeHandler& handler, const QString& code)>;
    using Failure = std::function<void(TRAuthCodeHandler& handler)>;

    TRAuthCodeHandler(const TRUploadEnvironment& environment, Success success, Failure error);
    ~TRAuthCodeHandler() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;

private:
    void fail();

    const TRUploadEnvironment& m_environment;
    Success m_success;
    Failure m_error;
    TRHTTPRequestPtr m_request;
};
