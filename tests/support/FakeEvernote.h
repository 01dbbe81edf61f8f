#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace tavrilen::test {

// Evernote's OAuth 1 endpoints, user store and note store, served over HTTPS with the test
// certificate authority by a Python program (fake_evernote.py) that reads the stores' Thrift
// messages with Python's Thrift library. It checks the OAuth parameters (order, PLAINTEXT
// signature, timestamp, nonce), the token of every store call, and each note: one resource whose
// hash is the MD5 of its body and the byte-exact ENML that shows it. Faults are switched on with
// set(); what it received is read back from its state.
class FakeEvernote {
public:
    static inline const QString consumerKey = QStringLiteral("tavrilen");
    static inline const QString consumerSecret = QStringLiteral("0a1b2c3d4e5f6a7b");
    static inline const QString username = QStringLiteral("ada.notes");
    static inline const QString userId = QStringLiteral("4271");

    struct Note {
        QString guid;
        QString title;
        QString notebookGuid; // empty: none sent
        QString content;
        int contentLength = 0;
        QString mime;
        std::optional<int> width;
        std::optional<int> height;
        QString fileName;
        bool hashOk = false;
        QByteArray body;
    };

    FakeEvernote();
    ~FakeEvernote();
    FakeEvernote(const FakeEvernote&) = delete;
    FakeEvernote& operator=(const FakeEvernote&) = delete;

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The endpoints entry of the Evernote host.
    QMap<QString, QUrl> endpoints() const;
    // The web API prefix the fake hands out ("https://127.0.0.1:PORT/shard/s1/").
    QString prefix() const;
    // The authentication token the second leg hands out.
    QString authToken() const;

    // A control value ("serverError", "delayMs", "refuseToken", "denySignIn", "forgeToken",
    // "firstLegBad", "holdSignIn" (the authorisation page answers on release()), "userStoreFails", "uploadLimit", "shareFails", "notebooks", "prefixPort",
    // "userId", "username"); null removes it.
    void set(const QString& key, const QJsonValue& value);
    // Held answers go now.
    void release();

    QList<Note> notes() const;
    // The share key of a note, empty when it was not shared.
    QString shareKey(const QString& guid) const;
    // The public link the program should make for a note.
    QString shareLink(const QString& guid) const;
    // Store calls received, in order: "getUser", "createNote", ...
    QStringList calls() const;
    // The OAuth legs received: each with "second", "query", "nonce", "timestamp", "callback".
    QList<QJsonObject> legs() const;
    int requestCount() const;
    QStringList problems() const;

private:
    QJsonObject state() const;
    void writeControl();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QJsonObject m_control;
    int m_releases = 0;
};

} // namespace tavrilen::test
