#pragma once

#include "shell/TRURLSchemeLink.h"

class TRFacebookAuthHandler;
class TROAuthRedirects;

// The program's URL schemes, sign-ins first: an address handed to the program (a later start's
// argument, through the single-instance channel) goes to the sign-in window waiting for it,
// else, when it is the Facebook sign-in's redirect, to that sign-in; any other goes on to the
// program's URL-scheme handler, which holds what comes before start-up has finished.
class TRSignInRedirects : public TRURLSchemeLink {
public:
    TRSignInRedirects(TROAuthRedirects& redirects, TRFacebookAuthHandler& facebook, TRURLSchemeLink& schemes);

    void setupDefaultSchemes() override;
    void setAppInitialized(bool initialized) override;
    void handleURL(const QUrl& url) override;

private:
    TROAuthRedirects& m_redirects;
    TRFacebookAuthHandler& m_facebook;
    TRURLSchemeLink& m_schemes;
};
