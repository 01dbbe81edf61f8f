#pragma once

#include "settings/TRGoogleDriveAuth.h"
#include "upload/TRBrowserSignIn.h"
#include "upload/TROAuthSheet.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QWindow;
class TRKeychain;
struct TRUploadEnvironment;

// The program's one Google Drive sign-in. Signing in opens Google's page in the user's browser
// (the sign-in sheet) with a code challenge (PKCE) and a one-time state; the browser comes back
// to a listener on 127.0.0.1, the state is checked, the code is exchanged for an access and a
// refresh token, and Drive tells the account's e-mail. All of it is kept in one keyring item
// ("Tavrilen: Google Drive"), never in the settings or a log. Requests ask accessToken(), which
// refreshes the token a minute before it expires; a refresh Google refuses signs the user out
// and says so. Main thread.
class TRGoogleDriveSignIn : public QObject, public TRGoogleDriveAuth {
    Q_OBJECT
public:
    static inline const QString keyringService = QStringLiteral("Tavrilen: Google Drive");
    static inline const QString keyringAccount = QStringLiteral("oauth");
    static inline const QString scope = QStringLiteral("https://www.googleapis.com/auth/drive");

    struct Environment {
        const TRUploadEnvironment& uploads;
        TRKeychain* keychain = nullptr;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        // The program's registration with Google (settings, with the build's values).
        std::function<QString()> clientId;
        std::function<QString()> clientSecret;
    };
    // An access token to use, or none with the reason.
    using TokenReply = std::function<void(const std::optional<QString>& token, const QString& error)>;
    // Signed in, or the reason it failed (empty after a cancel).
    using SignInDone = std::function<void(bool signedIn, const QString& error)>;

    // Another Google service signing in the same way (YouTube): its own keyring item, scopes
    // and name, and the account's e-mail read from Google's user information instead of Drive.
    struct Service {
        QString name;
        QString keyringService;
        QString scope;
    };

    explicit TRGoogleDriveSignIn(Environment environment, QObject* parent = nullptr);
    TRGoogleDriveSignIn(Environment environment, Service service, QObject* parent = nullptr);
    ~TRGoogleDriveSignIn() override;

    bool isSignedIn() const override;
    // The build or the user's defaults give the program's client id; without one no sign-in
    // page is opened.
    bool hasRegistration() const;
    // Ends a sign-in under way as a cancel: its page is let go, its request dropped, and it
    // answers as the user's cancel does.
    void cancelSignIn();
    void signOut() override;
    std::optional<QString> userEmail() const;

    // Opens Google's sign-in in the browser with a sheet over the window.
    void showSignIn(QWindow* window, SignInDone done);
    bool isSigningIn() const { return m_signIn.sheet() != nullptr; }
    // The sign-in address handed to the browser (for the sheet's "open again").
    QUrl authorizationURL(const QUrl& redirect, const QString& state, const QString& challenge) const;

    // A usable access token: the kept one, or a refreshed one when it expires within a minute
    // (or was refused). Signed out: none.
    void accessToken(TokenReply reply);
    // Drive refused the token: the next accessToken() refreshes it.
    void tokenRefused(const QString& token);

    // The code challenge of a verifier (S256: base64url of its SHA-256, no padding).
    static QString codeChallenge(const QString& verifier);

    QString serviceName() const;
    QString keyringItem() const;
    QString scopes() const;

signals:
    void signedInChanged();

private:
    struct Tokens {
        QString access;
        QString refresh;
        QDateTime expires;
        QString email;
    };
    // Reads the keyring item; a keyring that was locked or absent is asked again next time.
    void load() const;
    bool store();
    void caught(const TRBrowserSignIn::Params& params);
    void exchange(const QString& code);
    void readEmail();
    void refresh();
    void refreshed(const std::optional<QString>& token, const QString& error);
    QNetworkReply* postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields);

    Environment m_env;
    std::optional<Service> m_service;
    mutable std::optional<Tokens> m_tokens;
    mutable bool m_loaded = false;
    // After the service: its log name is the service's.
    TRBrowserSignIn m_signIn;
    QString m_verifier;
    QUrl m_redirect;
    std::optional<Tokens> m_pending;
    QPointer<QNetworkReply> m_refreshReply;
    std::vector<TokenReply> m_waitingForToken;
};
