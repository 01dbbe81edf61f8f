#pragma once

#include <QString>

class TRServerHandler;

// What starts a sign-in to the maker's service and wants its outcome (the login window).
// Called on the main thread.
class TRServerRequestAuthDelegate {
public:
    virtual ~TRServerRequestAuthDelegate() = default;

    // The account now holds the user and the token.
    virtual void authHandlerGrantedToken(TRServerHandler* handler) = 0;
    // The service refused the e-mail and password (its error 100).
    virtual void authHandlerFailedWithWrongCredentials(TRServerHandler* handler) = 0;
    // Any other failure: the service's description (or ours) and its code (-1: no answer).
    virtual void authHandler(TRServerHandler* handler, const QString& failedWithError, int andCode) = 0;
};
