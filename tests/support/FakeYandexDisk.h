#pragma once

#include "support/HttpsFake.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// Yandex's OAuth (the implicit grant's authorisation page, which sends the browser to the
// program's "tvrln" address with the token in the fragment), its login information, and the
// Disk REST API (upload address, the PUT answered 201, publish, resources with their public
// link and folder entries) as an HTTPS fake, written from Yandex's public reference. It checks
// the client id, the state, the "OAuth <token>" header, the paths and query fields; what does
// not fit goes to problems(). Faults: a refused token, another status for the PUT, server
// errors, folders that vanish.
class FakeYandexDisk {
public:
    static inline const QString clientId = QStringLiteral("0123456789abcdef0123456789abcdef");
    static inline const QString login = QStringLiteral("ada.lovelace");

    explicit FakeYandexDisk(HttpsFake& server);

    QMap<QString, QUrl> endpoints() const;
    // Where upload addresses point (a relay in front of the server, for dropped connections).
    void setUploadBase(const QUrl& base);

    QString token() const;
    void setToken(const QString& token);
    // The token is refused from now on.
    void refuseToken();
    // The PUT of the bytes is answered with this status (201 by default).
    void setPutStatus(int status);
    // Every API answer is this status with an error body (0: answer normally).
    void setServerError(int status);
    // Every PUT answer is held this long (release() of the server ends the wait).
    void setPutDelay(int ms);
    // The authorisation page sends the browser back without a token (the user refused).
    void setDenySignIn(bool deny);
    // The authorisation page sends back another state than it was given.
    void setForgeState(bool forge);

    void addFolder(const QString& path);
    void removeFolder(const QString& path);
    // The files on the Disk: path ("/a/b.png") to bytes.
    QMap<QString, QByteArray> files() const;
    bool isPublic(const QString& path) const;
    static QString publicUrl(const QString& path);
    int putRequests() const;
    QStringList problems() const;

private:
    HttpsFakeReply check(const HttpsFakeRequest& request, bool tokenNeeded);
    QString diskPath(const HttpsFakeRequest& request);
    HttpsFakeReply resource(const QString& path);

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QUrl m_uploadBase;
    QString m_token = QStringLiteral("y0_AgAAAAB-fake-token+/=");
    bool m_tokenRefused = false;
    int m_putStatus = 201;
    int m_serverError = 0;
    int m_putDelay = 0;
    bool m_denySignIn = false;
    bool m_forgeState = false;
    int m_counter = 0;
    int m_puts = 0;
    QStringList m_folders{QStringLiteral("/")};
    QMap<QString, QByteArray> m_files;
    QStringList m_public;
    QMap<QString, QString> m_pendingUploads;
    mutable QStringList m_problems;
};

} // namespace tavrilen::test
