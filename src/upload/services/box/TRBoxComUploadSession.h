#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QCryptographicHash;
class QNetworkReply;
class TRUploadObject;
class TRUploadPartReader;
struct TRUploadEnvironment;

// Box's chunked upload, for files over what one upload request may carry: an upload session
// is created with the file's name, folder and size; the parts go in the session's part size,
// each with its SHA-1 ("Digest: sha=…") and byte range ("Content-Range"); the session is
// committed with the parts Box acknowledged and the whole file's SHA-1. Parts are read and
// hashed on a worker, one at a time. A part whose connection failed or that met a server
// error is sent again, a few times; a commit Box is not ready for yet (202) is sent again
// after its Retry-After. A session that fails or is dropped before its commit is aborted at
// Box. Main thread; the outcome comes once, unless the session goes first.
class TRBoxComUploadSession : public QObject {
public:
    static constexpr int maximumRetries = 3;
    static constexpr int maximumCommits = 10;

    enum class Result {
        Uploaded,
        NameTaken, // a file of that name is in the folder
        Failed,
    };
    struct Outcome {
        Result result = Result::Failed;
        QString fileId;
        QString reason;
        // Box answered at all (for the usage event).
        bool answered = false;
    };
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    using Done = std::function<void(const Outcome& outcome)>;

    TRBoxComUploadSession(const TRUploadEnvironment& environment, QString token, Progress progress, Done done);
    // Stops the request in flight; a session opened and not committed is aborted at Box.
    ~TRBoxComUploadSession() override;

    void start(const TRUploadObject& object, const QString& name, const QString& folderId);

private:
    QNetworkReply* send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                        const QList<QPair<QByteArray, QByteArray>>& headers);
    void created(QNetworkReply* reply);
    // Reads and hashes the next part, then sends it; the commit once all are out.
    void nextPart();
    void sendPart();
    void partAnswered(QNetworkReply* reply);
    void commit();
    void committed(QNetworkReply* reply);
    void retryPart(const QString& reason);
    void abortAtBox();
    void finish(Outcome outcome);
    QUrl sessionUrl(const QString& tail = {}) const;

    const TRUploadEnvironment& m_environment;
    const QString m_token;
    Progress m_progress;
    Done m_done;
    std::unique_ptr<TRUploadPartReader> m_reader;
    // The whole file's SHA-1, fed part by part on the worker (one part at a time).
    std::shared_ptr<QCryptographicHash> m_wholeHash;
    QPointer<QNetworkReply> m_reply;
    QString m_sessionId;
    qint64 m_total = 0;
    qint64 m_partSize = 0;
    qint64 m_offset = 0;
    // The part being sent: its bytes and their SHA-1, kept for a second attempt.
    QByteArray m_partBytes;
    QByteArray m_partDigest;
    QJsonArray m_parts;
    int m_retries = 0;
    int m_commits = 0;
    bool m_committed = false;
};
