#pragma once

#include "foundation/TRError.h"
#include "foundation/TRScheduler.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QString>

#include <functional>
#include <memory>

struct TRUploadEnvironment;

// Asks the maker's service for a short link: with the signed-in user's token through the API's
// "short_link/create", otherwise through the short-link service's "create". Exactly one of
// its blocks is called, once: success with the long and the short link, or error with the
// long link and why. It gives up after the environment's shortener time-out, and a stop
// (a cancel from the status menu) cancels the request and reports an error, so the caller
// goes on with the long link and no late reply can reach it.
class TRShortenerHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    using Success = std::function<void(const QString& longURL, const QString& shortURL)>;
    using Failure = std::function<void(const QString& longURL, const TRError& error)>;

    static inline const QString errorDomain = QStringLiteral("Tavrilen short link");
    enum ErrorCode { NoResult = 400, TimedOut = 408, Cancelled = 499 };

    TRShortenerHandler(const TRUploadEnvironment& environment, const QString& longURL, Success success, Failure error);
    ~TRShortenerHandler() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;
    bool cancelProgress() override;

    // Whether the S3 account's address is on the short-link service's own domain, where links
    // are not shortened.
    static bool isShortLinkDomain(const TRUploadEnvironment& environment);

private:
    void setupRequest();
    void replied(const QByteArray& body);
    void failed(const TRError& error, bool log);
    void succeeded(const QString& shortURL);
    void cancelShortener();
    // Cancels the time-out and the request.
    void endWork();

    const TRUploadEnvironment& m_environment;
    const QString m_longURL;
    Success m_success;
    Failure m_error;
    TRHTTPRequestPtr m_request;
    TRScheduler::TimerId m_timer = 0;
};
