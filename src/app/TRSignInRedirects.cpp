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
    m_initialized = initialized;
    m_schemes.setAppInitialized(initialized);
    if (initialized && m_queuedURL)
        handleURL(*std::exchange(m_queuedURL, std::nullopt));
}

void TRSignInRedirects::handleURL(const QUrl& url)
{
    if (!m_initialized) {
        m_queuedURL = url;
        return;
    }
    if (m_redirects.offerURL(url) || m_facebook.handleRedirectURL(url))
        return;
    m_schemes.handleURL(url);
}
