#pragma once

#include "upload/TRBrowserSignIn.h"
#include "upload/TROAuthSheet.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWindow;
class TRDropboxClient;
struct TRUploadEnvironment;

// One browser sign-in to Dropbox: Dropbox's authorisation page opens in the user's browser
// (the sign-in sheet) with the app key, a PKCE challenge (S256) and a one-time state; Dropbox
// sends the browser to the program's address "db-<app key>://oauth2redirect?code=…&state=…",
// which reaches the waiting sheet through the program's URL schemes. The code is kept in memory
// only and exchanged with the verifier for the tokens; the account's e-mail address is read.
// Only the exchanged tokens are stored (in the keyring). A redirect with another state is
// refused and nothing is exchanged. Made per attempt by the settings page.
class TRDropboxAuthFlow : public QObject {
    Q_OBJECT
public:
    // Signed in, or why not (empty after a cancel).
    using Done = std::function<void(bool signedIn, const QString& error)>;

    TRDropboxAuthFlow(const TRUploadEnvironment& environment, TRDropboxClient& client,
                      std::unique_ptr<TROAuthSheet> sheet, QObject* parent = nullptr);
    ~TRDropboxAuthFlow() override;

    static QString redirectScheme(const QString& appKey) { return QStringLiteral("db-") + appKey; }
    static QString codeChallenge(const QString& verifier);

    void start(QWindow* window, Done done);
    QUrl authorizationURL(const QString& state, const QString& challenge) const;

private:
    QString redirectURI() const;
    void caught(const TRBrowserSignIn::Params& params);
    void exchange(const QString& code);
    void readAccount(const QString& token);

    const TRUploadEnvironment& m_environment;
    TRDropboxClient& m_client;
    TRBrowserSignIn m_signIn;
    QString m_verifier;
};
