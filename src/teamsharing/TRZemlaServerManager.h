#pragma once

class TRZemlaHandler;

// The queue that team-sharing requests report to.
class TRZemlaServerManager {
public:
    virtual ~TRZemlaServerManager() = default;

    // No account can be used: the user is asked to sign in.
    virtual void handlerNotAuthorized(TRZemlaHandler& handler) = 0;
    // A sign-in stored new credentials.
    virtual void handlerChangedCredentials(TRZemlaHandler& handler) = 0;
    // The request ended, well or not; the queue lets it go.
    virtual void handlerFinished(TRZemlaHandler& handler) = 0;
    virtual void handlerChangedProgress(TRZemlaHandler& handler) = 0;
};
