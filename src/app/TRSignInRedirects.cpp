#include "app/TRSignInRedirects.h"

#include "foundation/TRLogManager.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TROAuthRedirects.h"

TRSignInRedirects::TRSignInRedirects(TROAuthRedirects& redirects, TRFacebookAuthHandler& facebook, TRLogManager& log)
    : m_redirects(redirects)
    , m_facebook(facebook)
    , m_log(log)
{
}

void TRSignInRedirects::setAppInitialized(bool initialized)
{
    m_initialized = initialized;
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
    // The address may carry a sign-in's secrets: only its scheme is written down.
    m_log.addError(QStringLiteral("Tavrilen URL Handler"),
                   QStringLiteral("No handler for registered scheme %1").arg(url.scheme()), std::nullopt,
                   TR_LOG_ORIGIN);
}
