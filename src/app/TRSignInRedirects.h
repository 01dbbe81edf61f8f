#pragma once

#include "shell/TRURLSchemeLink.h"

#include <optional>

class TRFacebookAuthHandler;
class TROAuthRedirects;

// The program's URL schemes, sign-ins first: an address handed to the program (a later start's
// argument, through the single-instance channel) goes to the sign-in window waiting for it,
// else, when it is the Facebook sign-in's redirect, to that sign-in; any other goes on to the
// program's URL-scheme handler. Addresses that come before start-up has finished wait (the
// newest one).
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
    bool m_initialized = false;
    std::optional<QUrl> m_queuedURL;
};
