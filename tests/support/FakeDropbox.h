#pragma once

#include "support/HttpsFake.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// Dropbox's OAuth 2 code flow with PKCE (authorisation page sending the browser to
// "db-<app key>://oauth2redirect", token endpoint with code and refresh grants) and the parts of
// the API v2 the program uses (files/upload, upload sessions, list_folder, shared links,
// get_current_account, token revoke), as an HTTPS fake written from Dropbox's public
// reference. It checks the app key, the PKCE verifier against the challenge, the state, the
// bearer token, the "Dropbox-API-Arg" header (ASCII only) and the commit fields; what does not
// fit goes to problems(). Faults: tokens that expire, refused refreshes, server errors, delays,
// a shared link that fails or already exists.
class FakeDropbox {
public:
    static inline const QString appKey = QStringLiteral("k3y0fth1s4ppx9z");
    static inline const QString email = QStringLiteral("ada@example.org");

    explicit FakeDropbox(HttpsFake& server);

    // dropbox.api, dropbox.content, dropbox.oauth and dropbox.token pointing at the server.
    QMap<QString, QUrl> endpoints() const;
    // Where content calls go (a relay in front of the server, for dropped connections).
    void setContentBase(const QUrl& base);

    QString accessToken() const;
    QString refreshToken() const;
    // The current access token stops working (the next call is answered 401).
    void expireAccessToken();
    // Refreshes are answered 400 invalid_grant.
    void refuseRefresh(bool refuse);
    // Refreshes are answered with this status (0: normally).
    void setRefreshStatus(int status);
    // Every content call is answered with this status (0: normally).
    void setContentError(int status);
    void setContentDelay(int ms);
    // The next appends of upload sessions are answered 500; keep: the part was taken all the
    // same (its answer is what went wrong).
    void failAppends(int count, bool keep);
    // The authorisation page sends back another state / refuses.
    void setForgeState(bool forge);
    void setDenySignIn(bool deny);
    // Shared links: 0 made normally, else the call answers this status with an error body.
    void setSharedLinkStatus(int status);
    // The "already exists" error names the existing link (Dropbox does either).
    void setExistingLinkInError(bool named);
    // A shared link for the path made before.
    void addSharedLink(const QString& pathLower);

    void addFolder(const QString& path);
    void addFile(const QString& path, const QByteArray& bytes);
    // path as the client named it ("/Work/Shot.png") to bytes.
    QMap<QString, QByteArray> files() const;
    QString sharedLink(const QString& pathLower) const;
    bool revoked() const;
    int refreshes() const;
    int sessionAppends() const;
    int sharedLinkRequests() const;
    // Codes handed out in redirects: none may be stored by the program.
    QStringList issuedCodes() const;
    QStringList problems() const;

private:
    HttpsFakeReply unauthorised(const HttpsFakeRequest& request);
    QJsonObject argument(const HttpsFakeRequest& request, bool content);
    HttpsFakeReply store(const QString& path, const QByteArray& bytes, const QJsonObject& commit);
    static HttpsFakeReply routeError(const QString& summary, const QJsonObject& error);
    QString lower(const QString& path) const;

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QUrl m_contentBase;
    QString m_access = QStringLiteral("sl.fake-access+/=0001");
    QString m_refresh = QStringLiteral("fake-refresh-token-0123");
    int m_generation = 1;
    bool m_refuseRefresh = false;
    int m_refreshStatus = 0;
    int m_contentError = 0;
    int m_contentDelay = 0;
    int m_failAppends = 0;
    bool m_keepFailedAppends = false;
    bool m_forgeState = false;
    bool m_denySignIn = false;
    int m_sharedLinkStatus = 0;
    bool m_existingLinkInError = false;
    bool m_revoked = false;
    int m_refreshes = 0;
    int m_appends = 0;
    int m_linkRequests = 0;
    int m_counter = 0;
    QMap<QString, QString> m_challenges; // code -> challenge
    QStringList m_codes;
    QStringList m_folders{QStringLiteral("")};
    QMap<QString, QByteArray> m_files; // lower path -> bytes
    QMap<QString, QString> m_names; // lower path -> path as named
    QMap<QString, QByteArray> m_sessions;
    QMap<QString, QString> m_links; // lower path -> url
    mutable QStringList m_problems;
};

} // namespace tavrilen::test
