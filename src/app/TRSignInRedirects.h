#pragma once

#include "shell/TRURLSchemeLink.h"

#include <optional>

class TRFacebookAuthHandler;
class TRLogManager;
class TROAuthRedirects;

// The program's URL schemes as far as its sign-ins need them: an address handed to the program
// (a later start's argument, through the single-instance channel) goes to the sign-in window
// waiting for it, else, when it is of the Facebook scheme, to the Facebook sign-in; any other is
// logged as not handled. Addresses that come before start-up has finished wait (the newest one).
// The schemes themselves are declared by the desktop entry, so none is registered here, and
// the sign-ins keep their window with Cancel.
class TRSignInRedirects : public TRURLSchemeLink {
public:
    TRSignInRedirects(TROAuthRedirects& redirects, TRFacebookAuthHandler& facebook, TRLogManager& log);

    void setupDefaultSchemes() override { }
    void setAppInitialized(bool initialized) override;
    void handleURL(const QUrl& url) override;

private:
    TROAuthRedirects& m_redirects;
    TRFacebookAuthHandler& m_facebook;
    TRLogManager& m_log;
    bool m_initialized = false;
    std::optional<QUrl> m_queuedURL;
};
