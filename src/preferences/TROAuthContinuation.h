#pragma once

#include <QString>

// A browser sign-in that comes back through the program's URL scheme continues in the page that
// started it. The Account pane answers these and passes each value on unchanged to the page of
// that service, shown or not, window open or hidden; a page that runs such a sign-in answers the
// one of its service. Each answers whether a page took the value.
class TROAuthContinuation {
public:
    virtual ~TROAuthContinuation() = default;
    virtual bool dropboxContinueAuthWithToken(const QString& token)
    {
        (void)token;
        return false;
    }
    virtual bool evernoteContinueAuthWithVerifier(const QString& verifier)
    {
        (void)verifier;
        return false;
    }
    virtual bool boxComContinueAuthWithState(const QString& state, const QString& code)
    {
        (void)state;
        (void)code;
        return false;
    }
};
