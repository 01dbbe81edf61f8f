#pragma once

#include "support/HttpsFake.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// Box's OAuth 2 (the authorisation page, which sends the browser to the address registered for
// the program with the code and the state, and the token endpoint for codes and refresh tokens),
// users/me, folders (the folder and its items), the multipart upload (up to Box's 50 MB), the
// chunked upload sessions (create, parts, commit, abort) and the shared-link PUT as an HTTPS
// fake, written from Box's public API reference. It checks the client's registration, the
// one-time code, the bearer token, the order of the upload's parts and the fields asked for, and
// of a session: the part size, the byte ranges, each part's SHA-1 digest, the committed parts
// list and the whole file's digest; what does not fit goes to problems(). Faults: a refused or
// failing refresh, an expired token, server errors, a held upload, unreadable folder listings, a
// failing shared link, failing parts, a commit that is not ready yet.
class FakeBox {
public:
    static inline const QString clientId = QStringLiteral("k2v9x4m7q1w8e5r3t6y0u2i4o7p1a3s5");
    static inline const QString clientSecret = QStringLiteral("test-registration-value-for-box0");
    static inline const QString userName = QStringLiteral("Grace Hopper");
    static inline const QString redirect = QStringLiteral("tvrln://boxcom/");

    struct File {
        QString id;
        QString name;
        QString parentId;
        QByteArray bytes;
        bool shared = false;
    };

    explicit FakeBox(HttpsFake& server);

    QMap<QString, QUrl> endpoints() const;

    // A fresh pair of tokens, as a sign-in would leave them.
    void issueTokens();
    QString accessToken() const;
    QString refreshToken() const;
    // The access token is refused from now on (401).
    void expireAccessToken();
    // Refresh requests are answered with this OAuth error (empty: normally).
    void setRefreshError(const QString& error, int status = 400);
    // Refresh requests are answered with a server error page.
    void setRefreshServerError(bool on);
    // Refresh answers are held this long (release() of the server ends the wait); Box has
    // traded the tokens by then, as it does when a client goes before the answer arrives.
    void setRefreshDelay(int ms);
    int refreshes() const;
    // Codes exchanged so far.
    int exchanges() const;
    void setDenySignIn(bool deny);
    void setForgeState(bool forge);

    // A folder below the parent; answers its id.
    QString addFolder(const QString& parentId, const QString& name);
    void removeFolder(const QString& id);
    // The folder's items are answered with this status and body instead (0: normally).
    void setItemsReply(int status, const QByteArray& body);
    // Every upload answer is this status with Box's error body (0: normally).
    void setUploadError(int status);
    // Upload answers are held this long (release() of the server ends the wait).
    void setUploadDelay(int ms);
    // The shared-link PUT is answered with this status (0: normally).
    void setSharedLinkError(int status);
    // The next n parts of upload sessions are answered with the status and not kept.
    void failParts(int status, int n);
    // The next n commits are answered 202 (the parts not yet put together), with Retry-After.
    void setCommitsNotReady(int n);

    // Box's limits: what one upload request may carry, what an upload session needs at least,
    // and the part size of the sessions it opens.
    static constexpr qint64 directUploadLimit = 50'000'000;
    static constexpr qint64 sessionMinimum = 20'000'000;
    static constexpr qint64 partSize = 8 * 1024 * 1024;

    QList<File> files() const;
    // The file's path from the root folder ("/Work/Photos/a.png").
    QString pathOf(const File& file) const;
    static QString sharedUrl(const QString& id);
    static QString downloadUrl(const QString& id);
    int uploadRequests() const;
    int folderRequests() const;
    // Upload sessions: created, parts taken, commits asked, sessions aborted.
    int sessionsCreated() const;
    int partsTaken() const;
    int commitRequests() const;
    int sessionsAborted() const;
    QStringList problems() const;

private:
    struct Folder {
        QString name;
        QString parentId;
    };
    struct SessionPart {
        QString id;
        QByteArray bytes;
        QString sha1;
    };
    struct UploadSession {
        QString name;
        QString parentId;
        qint64 size = 0;
        QMap<qint64, SessionPart> parts; // by offset
    };
    HttpsFakeReply createSession(const HttpsFakeRequest& request);
    HttpsFakeReply sessionPart(const HttpsFakeRequest& request);
    HttpsFakeReply commitSession(const HttpsFakeRequest& request);
    std::optional<HttpsFakeReply> nameTaken(const QString& parentId, const QString& name) const;
    // The failure reply for a request without the current token; none when it has it.
    std::optional<HttpsFakeReply> refusedToken(const HttpsFakeRequest& request);
    HttpsFakeReply tokens();
    QString folderPath(const QString& id) const;

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QString m_access;
    QString m_refresh;
    QString m_code;
    int m_counter = 100;
    int m_refreshes = 0;
    int m_exchanges = 0;
    bool m_expired = false;
    QString m_refreshError;
    int m_refreshErrorStatus = 400;
    bool m_refreshServerError = false;
    int m_refreshDelay = 0;
    bool m_denySignIn = false;
    bool m_forgeState = false;
    int m_itemsStatus = 0;
    QByteArray m_itemsBody;
    int m_uploadError = 0;
    int m_uploadDelay = 0;
    int m_sharedLinkError = 0;
    int m_uploads = 0;
    int m_folderRequests = 0;
    int m_failParts = 0;
    int m_failPartStatus = 503;
    int m_commitsNotReady = 0;
    int m_sessionsCreated = 0;
    int m_partsTaken = 0;
    int m_commitRequests = 0;
    int m_sessionsAborted = 0;
    QMap<QString, UploadSession> m_sessions;
    QMap<QString, Folder> m_folders;
    QList<File> m_files;
    mutable QStringList m_problems;
};

} // namespace tavrilen::test
