#pragma once

#include "support/HttpsFake.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// CloudApp's API as an HTTPS fake, written from its public reference: digest authentication
// (MD5, qop "auth") on every API request, the account record (GET /account), the one-time
// storage form (GET /items/new: "url" and "params" with "key" holding "${filename}" and
// "success_action_redirect"), the storage's form post (303 to the redirect address with bucket,
// key and etag) and the item read at that address ("url"). Faults: an allowance used up (a
// form without "params"), a link without a scheme, a storage that redirects elsewhere, a form
// without "key". What does not fit goes to problems(), which tests expect empty.
class FakeCloudApp {
public:
    struct Item {
        QString key;
        QString contentType;
        QByteArray content;
        QMap<QString, QString> fields;
    };

    static inline const QString realm = QStringLiteral("Application");

    explicit FakeCloudApp(HttpsFake& server);

    QMap<QString, QUrl> endpoints() const;
    // The account CloudApp knows: the e-mail as it spells it, and the password.
    void setAccount(const QString& email, const QString& password);
    void setAllowanceUsedUp(bool usedUp);
    // Links as "//host/path" (no scheme) instead of "https://…".
    void setSchemelessLinks(bool schemeless);
    void setFormWithoutKey(bool without);
    // The storage sends the client to this address instead of the API's.
    void setStorageRedirect(const QUrl& address);
    // Where the form sends the file (a relay in front of the server, for cut connections).
    void setStorageBase(const QUrl& base);
    // The storage answers the posts with this status (0: as it should).
    void setStorageStatus(int status);
    // Every answer is held this long (release() of the server ends the wait).
    void setDelay(int ms);

    QList<Item> items() const;
    // Authorization headers received, and those whose response was right.
    int digestAnswers() const;
    int acceptedAnswers() const;
    QString linkOf(const QString& key) const;
    QStringList problems() const;

private:
    // The digest check: none when the request is let in, else the 401 to send.
    std::optional<HttpsFakeReply> challenge(const HttpsFakeRequest& request);
    HttpsFakeReply account(const HttpsFakeRequest& request);
    HttpsFakeReply newItem(const HttpsFakeRequest& request);
    HttpsFakeReply storagePost(const HttpsFakeRequest& request);
    HttpsFakeReply itemCheck(const HttpsFakeRequest& request);
    void problem(const QString& text) const;

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QString m_email = QStringLiteral("Ada.Lovelace@Example.com");
    QString m_password = QStringLiteral("correct horse battery");
    bool m_usedUp = false;
    bool m_schemeless = false;
    bool m_withoutKey = false;
    QUrl m_storageRedirect;
    QUrl m_storageBase;
    int m_storageStatus = 0;
    int m_delay = 0;
    int m_nonces = 0;
    int m_answers = 0;
    int m_accepted = 0;
    QList<Item> m_items;
    QMap<QString, QString> m_links;
    mutable QStringList m_problems;
};

} // namespace tavrilen::test
