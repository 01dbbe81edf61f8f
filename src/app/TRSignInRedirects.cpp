#include "app/TRSignInRedirects.h"

#include "upload/TRFacebookAuthHandler.h"
#include "upload/TROAuthRedirects.h"

TRSignInRedirects::TRSignInRedirects(TROAuthRedirects& redirects, TRFacebookAuthHandler& facebook,
                                     TRURLSchemeLink& schemes)
    : m_redirects(redirects)
    , m_facebook(facebook)
    , m_schemes(schemes)
{
}

void TRSignInRedirects::setupDefaultSchemes()
{
    m_schemes.setupDefaultSchemes();
}

void TRSignInRedirects::setAppInitialized(bool initialized)
{
    m_schemes.setAppInitialized(initialized);
}

void TRSignInRedirects::handleURL(const QUrl& url)
{
    // Before start-up has finished no sign-in waits, so the handler holds the address.
    if (m_redirects.offerURL(url) || m_facebook.handleRedirectURL(url))
        return;
    m_schemes.handleURL(url);
}
