#pragma once

#include "support/HttpsFake.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// Google's sign-in (authorisation page with PKCE, token endpoint with code and refresh grants)
// and the Drive v3 API (about, files.list, files.get, permissions.create, resumable uploads)
// as an HTTPS fake, written from Google's public reference. It checks what it receives: the
// client id and secret, the PKCE verifier against the challenge, the state and redirect
// address, the bearer token, the query fields, the upload's headers and byte ranges (a piece
// must start where the session's bytes end, and after a cut piece the client must ask the
// status before it sends again: both are refused otherwise). What does
// not fit goes to problems(), which tests expect empty. YouTube's resumable videos.insert and
// Google's user information answer on the same server. Faults: refused tokens, a refused
// refresh, server errors on pieces of an upload, a refused permission, failing folder reads.
class FakeGoogleDrive {
public:
    struct File {
        QString id;
        QString name;
        QStringList parents;
        QString mimeType;
        QByteArray content;
        bool shared = false;
        bool ownedByMe = true;
        bool trashed = false;
        bool publicRead = false;
        // A YouTube video's resource as it was sent (snippet, status); empty for Drive files.
        QJsonObject resource;
    };

    static inline const QString clientId = QStringLiteral("204815551212-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");
    static inline const QString clientSecret = QStringLiteral("GOCSPX-fakeSecret4Tests");
    static inline const QString email = QStringLiteral("ada@example.com");

    explicit FakeGoogleDrive(HttpsFake& server);

    QMap<QString, QUrl> endpoints() const;
    // Where resumable sessions point (a relay in front of the server, for dropped connections).
    void setUploadBase(const QUrl& base);

    // Tokens handed out so far: the current ones are accepted.
    QString accessToken() const;
    QString refreshToken() const;
    // Gives a signed-in user's tokens without the browser (the keyring item's JSON).
    QString issueTokens();
    // The current access token is refused from now on (as after it expired).
    void expireAccessToken();
    void setRefuseRefresh(bool refuse);
    // The next n pieces of uploads are answered with the status and not kept.
    void failChunks(int status, int n);
    // Every upload answer is held this long (release() of the server ends the wait).
    void setUploadDelay(int ms);
    void setRefusePermission(bool refuse);
    // What arrives of a piece whose connection is cut is kept, as Drive keeps it (the default);
    // off: such a piece is lost, as on a server that dies.
    void setKeepCutPieces(bool keep);
    // Status questions (empty PUTs with "bytes */N") so far.
    int statusQuestions() const;
    // The first byte of every piece taken, in order.
    QList<qint64> pieceStarts() const;
    // Folder reads (files.get, files.list) answer 500.
    void setFailFolderReads(bool fail);
    void setDenySignIn(bool deny);

    QString addFolder(const QString& name, const QString& parent = QStringLiteral("root"), bool shared = false,
                      bool ownedByMe = true);
    void trash(const QString& id);

    QList<File> uploads() const;
    int refreshes() const;
    int chunkRequests() const;
    qint64 bytesReceived() const;
    QStringList problems() const;

private:
    struct Session {
        QString name;
        QStringList parents;
        QString mimeType;
        qint64 total = 0;
        QByteArray received;
        bool done = false;
        // A piece was cut: the client must ask the status before it sends another.
        bool interrupted = false;
        QString fileId;
        // A YouTube upload: the video resource of videos.insert.
        bool video = false;
        QJsonObject resource;
    };
    HttpsFakeReply unauthorized() const;
    bool bearerOk(const HttpsFakeRequest& request) const;
    void problem(const QString& text) const;
    QJsonObject fileJson(const File& file, const QString& fields) const;
    HttpsFakeReply authorize(const HttpsFakeRequest& request);
    HttpsFakeReply token(const HttpsFakeRequest& request);
    HttpsFakeReply startUpload(const HttpsFakeRequest& request);
    HttpsFakeReply startVideoUpload(const HttpsFakeRequest& request);
    HttpsFakeReply uploadChunk(const HttpsFakeRequest& request);
    HttpsFakeReply listFiles(const HttpsFakeRequest& request);
    HttpsFakeReply fileRequest(const HttpsFakeRequest& request);

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QUrl m_uploadBase;
    QString m_access;
    QString m_refresh;
    QStringList m_expired;
    bool m_refuseRefresh = false;
    bool m_refusePermission = false;
    bool m_keepCutPieces = true;
    bool m_failFolderReads = false;
    bool m_denySignIn = false;
    int m_failChunks = 0;
    int m_failStatus = 503;
    int m_uploadDelay = 0;
    int m_refreshes = 0;
    int m_chunkRequests = 0;
    int m_statusQuestions = 0;
    QList<qint64> m_pieceStarts;
    qint64 m_bytesReceived = 0;
    int m_counter = 0;
    // The sign-in in progress: its challenge, redirect address and code.
    QString m_challenge;
    QString m_redirect;
    QString m_code;
    QMap<QString, Session> m_sessions;
    QList<File> m_files;
    QList<File> m_uploads;
    mutable QStringList m_problems;
};

} // namespace tavrilen::test
