#pragma once

#include "settings/TRDropboxSignIn.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QNetworkReply;
struct TRUploadEnvironment;

// The program's small Dropbox API v2 client: the signed-in account's tokens (kept as one secret
// of the Dropbox account in the keyring: access token, refresh token and expiry), the access
// token refreshed shortly before it expires, and the two kinds of calls of the API: RPC calls
// on the API host with a JSON body, and content calls on the content host with the argument in
// the "Dropbox-API-Arg" header and the bytes as the body. One per program (the composition root
// owns it), main thread.
class TRDropboxClient : public QObject, public TRDropboxSignIn {
    Q_OBJECT
public:
    struct Tokens {
        QString access;
        QString refresh;
        // Seconds since the epoch; 0: unknown (a token of an older version, which never expires).
        qint64 expiresAt = 0;
    };
    // The access token, or why there is none. refused: Dropbox no longer accepts the sign-in
    // (the account was signed out).
    using TokenReply = std::function<void(const QString& token, const QString& error, bool refused)>;

    // appKey: the key of the program's Dropbox app registration (refreshes name it).
    TRDropboxClient(const TRUploadEnvironment& environment, std::function<QString()> appKey, QObject* parent = nullptr);
    QString appKey() const { return m_appKey ? m_appKey() : QString(); }
    ~TRDropboxClient() override;

    // The stored secret: the JSON form, or a bare access token of an older version.
    static std::optional<Tokens> readTokens(const QString& stored);
    static QString storedTokens(const Tokens& tokens);
    std::optional<Tokens> tokens() const;
    bool isSignedIn() const { return tokens().has_value(); }

    // The access token for a call, refreshed first when it expires within a minute or when
    // `refused` is the token Dropbox just turned down. The reply comes on the main thread, also
    // when the refresh fails (a refusal signs the account out and tells the user).
    void accessToken(TokenReply reply, const QString& refused = QString());

    // A call of the API: "files/list_folder" with its argument. The caller owns the reply.
    QNetworkReply* rpc(const QString& route, const QJsonObject& argument, const QString& token) const;
    // A content call ("files/upload") with its argument in the header and the bytes as the body.
    QNetworkReply* content(const QString& route, const QJsonObject& argument, const QString& token,
                           const QByteArray& body) const;
    // The argument as the header takes it: compact JSON with every character outside ASCII
    // written as \uXXXX.
    static QByteArray headerArgument(const QJsonObject& argument);
    // Of an error reply (409): the summary ("path/not_found/..") and the error's tag.
    static QString errorSummary(const QByteArray& body);
    static QString errorTag(const QByteArray& body);
    // What went wrong, for the user and the log: Dropbox's error summary and the status, else
    // what the shared reading of replies makes of it.
    static QString failureText(QNetworkReply* reply, const QByteArray& body);

    // Forgets the sign-in: the token is revoked at Dropbox (without waiting) and the account
    // cleared.
    void unlinkAndReset() override;

private:
    void refresh(const Tokens& tokens);
    void answerWaiters(const QString& token, const QString& error, bool refused);

    const TRUploadEnvironment& m_environment;
    const std::function<QString()> m_appKey;
    std::vector<TokenReply> m_waiters;
    QPointer<QNetworkReply> m_refreshing;
};
