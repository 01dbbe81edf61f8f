#pragma once

#include "support/HttpsFake.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// The team-sharing service as an HTTPS fake: the Slack sign-in ("/oauth/start", the Slack
// authorisation page a browser follows, "/oauth"), the channel listing, the simple upload and
// the multipart upload's create, parts, confirm and abort. Every request is checked for the
// form the program must send; what does not fit lands in problems(). It can refuse a token,
// drop the connection of a part, or answer a confirm with error 500.
class FakeZemla {
public:
    struct Team {
        QString id;
        QString name;
        QString userName;
        QString userId;
        QString email;
        QString realName;
        // The conversations the listing returns for the team.
        QJsonArray channels;
    };
    struct Upload {
        QMap<QString, QString> fields;
        QByteArray file;
        QString fileName;
        QString fileType;
        QByteArray preview;
        QString fileId;
    };
    struct Multipart {
        QString uploadId;
        QMap<QString, QString> createFields;
        QByteArray createBody;
        QList<int> partNumbers;
        QMap<int, QByteArray> parts;
        bool confirmed = false;
        bool aborted = false;
        QString fileId;
        QByteArray bytes() const;
    };

    explicit FakeZemla(HttpsFake& server);

    // The "zemla.api" and "zemla.site" entries pointed here.
    QMap<QString, QUrl> endpoints() const;

    // The team the next sign-in signs into, and the token it hands out (tokenFor(team id)).
    void setSignInTeam(const Team& team);
    static QString tokenFor(const QString& teamId);
    // Where the authorisation page sends the browser back to (the program's URL scheme).
    void setRedirect(const QString& redirect) { std::lock_guard lock(m_mutex); m_redirect = redirect; }
    // The state the authorisation page hands back (empty: the one it was given).
    void setReturnedState(const QString& state) { std::lock_guard lock(m_mutex); m_returnedState = state; }
    // Tokens the service knows, each for a team; a token not known is refused in listings.
    void addToken(const QString& token, const Team& team);
    void refuseToken(const QString& token);
    // An element every listing's "accounts" ends with (a refused entry of the service's own).
    void addListingElement(const QJsonObject& element) { std::lock_guard lock(m_mutex); m_extraElements << element; }

    // Faults: drop the reply of the part with this number that many times; answer confirm 500.
    void dropPart(int number, int times);
    void failConfirmWith500(bool fail);
    // The start of a sign-in answers after this long (HttpsFake::release() ends the wait).
    void setStartDelay(int ms) { std::lock_guard lock(m_mutex); m_startDelay = ms; }

    QList<QJsonObject> finalSteps() const;
    QList<QStringList> listings() const;
    QList<Upload> uploads() const;
    QList<Multipart> multiparts() const;
    int startRequests() const;
    // The file ids asked about, with the tokens sent along.
    QList<QPair<QString, QStringList>> fileInfos() const;
    QStringList problems() const;
    static QString state() { return QStringLiteral("st-4f1c9e"); }
    static QString code() { return QStringLiteral("cd-77aa10"); }

private:
    HttpsFakeReply oauthStart(const HttpsFakeRequest& request);
    HttpsFakeReply authorize(const HttpsFakeRequest& request);
    HttpsFakeReply oauthFinish(const HttpsFakeRequest& request);
    HttpsFakeReply channels(const HttpsFakeRequest& request);
    HttpsFakeReply simpleUpload(const HttpsFakeRequest& request);
    HttpsFakeReply create(const HttpsFakeRequest& request);
    HttpsFakeReply part(const HttpsFakeRequest& request);
    HttpsFakeReply confirm(const HttpsFakeRequest& request);
    HttpsFakeReply abort(const HttpsFakeRequest& request);
    HttpsFakeReply fileInfo(const HttpsFakeRequest& request);
    void problem(const QString& text);
    Multipart* multipartFor(const QString& uploadId);

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    Team m_signInTeam;
    QString m_redirect = QStringLiteral("tavrilen://slack-auth");
    QString m_returnedState;
    QMap<QString, Team> m_tokens;
    QSet<QString> m_refused;
    QList<QJsonObject> m_extraElements;
    QMap<int, int> m_drops;
    bool m_confirm500 = false;
    int m_startDelay = 0;
    int m_starts = 0;
    QList<QJsonObject> m_finalSteps;
    QList<QStringList> m_listings;
    QList<Upload> m_uploads;
    QList<Multipart> m_multiparts;
    QList<QPair<QString, QStringList>> m_fileInfos;
    QStringList m_problems;
};

} // namespace tavrilen::test
