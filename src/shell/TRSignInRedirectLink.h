#pragma once

#include <QString>
#include <QUrl>

// The sign-ins that continue when the browser comes back through one of the program's URL
// schemes with the service's answer. Every value is handed over as it came, as data; until the
// sign-ins are built, the shell logs that no sign-in waits for the answer.
class TRSignInRedirectLink {
public:
    virtual ~TRSignInRedirectLink() = default;

    // The Facebook login's redirect.
    virtual void facebookReturnedState(const QString& state, const QString& code) = 0;
    // The Dropbox client's redirect, as the whole address.
    virtual void dropboxRedirect(const QUrl& url) = 0;
    // The browser sign-ins of Dropbox, Evernote and Box, continued in the preferences.
    virtual void dropboxContinueAuthWithToken(const QString& token) = 0;
    virtual void evernoteContinueAuthWithVerifier(const QString& verifier) = 0;
    virtual void boxComContinueAuthWithState(const QString& state, const QString& code) = 0;
};
