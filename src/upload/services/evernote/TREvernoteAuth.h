#pragma once

#include "foundation/TRError.h"
#include "upload/TRBrowserSignIn.h"
#include "upload/TROAuthSheet.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class TREvernoteStore;
struct TRUploadEnvironment;

// Signs the user in to Evernote with OAuth 1.0a and the PLAINTEXT signature: temporary
// credentials from "/oauth", the user's authorisation in the browser (the sign-in sheet, which
// catches the program's address "tvrln://evernote/auth", or, without URL schemes, its own
// callback on this computer), the verifier exchanged for the authentication token, then the user
// store asked for the user's name. The redirect must carry the temporary token this sign-in was
// given. Token, name, user id and the user's web API prefix reach the Evernote account together,
// and only once the user store has answered. Made per attempt by the settings page.
class TREvernoteAuth : public QObject {
    Q_OBJECT
public:
    static inline const QString scheme = QStringLiteral("tvrln");
    static inline const QString schemeCallback = QStringLiteral("tvrln://evernote/auth");

    struct Environment {
        const TRUploadEnvironment& uploads;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        // The program's registration with Evernote: settings, not part of the program.
        std::function<QString()> consumerKey;
        std::function<QString()> consumerSecret;
    };
    using Success = std::function<void()>;
    // The reply's bytes (may be empty) and what went wrong (no description: the user cancelled).
    using Error = std::function<void(const QByteArray& data, const TRError& error)>;

    TREvernoteAuth(Environment environment, Success success, Error error, QObject* parent = nullptr);
    ~TREvernoteAuth() override;

    void setAuthWindow(QWindow* window) { m_authWindow = window; }
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // The two legs' addresses (fresh timestamp and nonce each time).
    QUrl setupRequest() const;
    QUrl setupRequest2() const;
    QString callbackURLString() const { return m_callback; }
    // The authorisation page for the temporary token.
    QUrl authorizationURL() const;
    // The redirect's answer: the verifier (absent: not authorised) and the token it carries.
    void goOnWithVerifier(const std::optional<QString>& verifier, const QString& token);

private:
    QUrl oauthURL(bool secondLeg) const;
    void firstLegDone(QNetworkReply* reply, const QByteArray& body);
    void requestUserPermission();
    void secondLegDone(QNetworkReply* reply, const QByteArray& body);
    void lookUpUser(const QString& token, const QString& userId, const QString& prefix);
    void fail(const QByteArray& data, const TRError& error, const QString& logReason = {});
    void get(const QUrl& url, TRBrowserSignIn::Answer answer);

    Environment m_env;
    Success m_success;
    Error m_error;
    TRBrowserSignIn m_signIn;
    std::unique_ptr<TREvernoteStore> m_userStore;
    QPointer<QWindow> m_authWindow;
    QString m_callback;
    QString m_token;
    QString m_verifier;
    bool m_active = false;
};
