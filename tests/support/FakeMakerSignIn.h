#pragma once

#include "support/HttpsFake.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// The sign-in side of the maker's service as an HTTPS fake, on the same server as FakeMakerApi
// (its API under "/v1"): "/login", "/register", the Facebook state and token exchange, the
// maker's Facebook redirect page (under "/site") and Facebook's OAuth dialog (under "/fb"),
// which a stub browser follows as a user would. Requests are checked as the real service reads
// them; what does not fit is recorded in problems(). Replies can be replaced per endpoint.
class FakeMakerSignIn {
public:
    using Handler = HttpsFake::Handler;

    struct Account {
        QString password;
        QString name;
        QString id;
        QString photo; // empty: the answer has no "photo_url"
    };

    explicit FakeMakerSignIn(HttpsFake& server);

    // The entries of the maker's site and of Facebook's dialog, pointed here.
    QMap<QString, QUrl> endpoints() const;

    // An account the login knows; the token it hands out is tokenFor(mail).
    void addAccount(const QString& mail, const Account& account);
    static QString tokenFor(const QString& mail);
    // The user Facebook signs in; the token exchange hands out tokenFor(mail).
    void setFacebookUser(const QString& mail, const Account& account);

    void setLoginReply(Handler handler);
    void setRegisterReply(Handler handler);
    void setStateReply(Handler handler);
    void setFacebookTokenReply(Handler handler);

    // The JSON queries received, oldest first.
    QList<QJsonObject> logins() const;
    QList<QJsonObject> registrations() const;
    QList<QJsonObject> tokenExchanges() const;
    int stateRequests() const;
    // The states handed out, oldest first.
    QStringList states() const;
    QStringList problems() const;

private:
    HttpsFakeReply login(const HttpsFakeRequest& request);
    HttpsFakeReply registration(const HttpsFakeRequest& request);
    HttpsFakeReply state(const HttpsFakeRequest& request);
    HttpsFakeReply facebookToken(const HttpsFakeRequest& request);
    HttpsFakeReply dialog(const HttpsFakeRequest& request);
    HttpsFakeReply redirectPage(const HttpsFakeRequest& request);
    void checkDevice(const QString& path, const QJsonObject& query, QStringList& found);
    void note(const QStringList& found);
    QUrl redirectPageUrl() const;

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QMap<QString, Account> m_accounts;
    QString m_facebookMail;
    Account m_facebookUser;
    Handler m_loginReply;
    Handler m_registerReply;
    Handler m_stateReply;
    Handler m_tokenReply;
    QList<QJsonObject> m_logins;
    QList<QJsonObject> m_registrations;
    QList<QJsonObject> m_tokenExchanges;
    int m_stateRequests = 0;
    QStringList m_states;
    // Codes the dialog handed out, by state.
    QMap<QString, QString> m_codes;
    QString m_appId;
    QStringList m_problems;
};

} // namespace tavrilen::test
