#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class QAuthenticator;
class QNetworkAccessManager;
#include <QNetworkReply>

// Answers CloudApp's HTTP authentication challenges (digest) for one request at a time with
// the account's e-mail and password: only when the request goes to the API's own host over
// HTTPS, at most three times; the fourth challenge is left unanswered and the request ends
// refused. A challenge from any other address (a server-chosen one) gets nothing. Its requests
// go through a network access of their own, so that no credentials are kept between attempts
// or answered for anyone else's requests.
class TRCloudAppChallenge : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumAnswers = 3;
    enum class Refusal { None, SignedOut, WrongCredentials, NotTheAPI };
    using Credentials = std::function<std::optional<std::pair<QString, QString>>()>;

    // The program's network lends its proxy.
    TRCloudAppChallenge(QNetworkAccessManager* programNetwork, QUrl api, Credentials credentials,
                        QObject* parent = nullptr);

    // Where the requests whose challenges are answered go.
    QNetworkAccessManager* network() const { return m_network; }
    // The request whose challenges are answered from now on; the count starts again.
    void watch(QNetworkReply* reply);
    int answered() const { return m_answered; }
    // Why a challenge was left unanswered, if one was.
    Refusal refusal() const { return m_refusal; }

    // The API's host, port and HTTPS.
    static bool isAPIAddress(const QUrl& url, const QUrl& api);

private:
    void challenged(QNetworkReply* reply, QAuthenticator* authenticator);

    QNetworkAccessManager* m_network = nullptr;
    QUrl m_api;
    Credentials m_credentials;
    QPointer<QNetworkReply> m_reply;
    int m_challenges = 0;
    int m_answered = 0;
    Refusal m_refusal = Refusal::None;
};
