#pragma once

#include "upload/services/evernote/TREvernoteTypes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;
struct TRUploadEnvironment;

// Carries one Thrift message to an Evernote store (user store or the user's note store) in the
// program's own HTTPS request (its certificates, proxy and time-out) and hands back the reply's
// bytes. Only HTTPS addresses are called: the token travels in every message.
class TREvernoteStore : public QObject {
    Q_OBJECT
public:
    // The reply's body, or why none came (a "Transport" failure).
    using Reply = std::function<void(const QByteArray& body, const std::optional<TREvernote::Failure>& failure)>;

    explicit TREvernoteStore(const TRUploadEnvironment& environment, QObject* parent = nullptr);
    ~TREvernoteStore() override;

    // Posts the message; the reply comes once, on the main thread, unless abort() came first.
    void post(const QUrl& address, const QByteArray& message, Reply reply,
              std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    void abort();
    // Told how much of each message has gone out.
    void setUploadProgress(std::function<void(qint64 sent, qint64 total)> progress) { m_progress = std::move(progress); }

    // The user's note store: the web API prefix and "notestore" joined by one "/"; none when
    // the prefix is not an HTTPS address.
    static std::optional<QUrl> noteStoreURL(const QString& prefix);
    // The public link of a shared note: prefix, "sh", the note's guid and the share key.
    static QString shareLink(const QString& prefix, const QString& guid, const QString& key);

private:
    const TRUploadEnvironment& m_environment;
    QPointer<QNetworkReply> m_reply;
    std::function<void(qint64, qint64)> m_progress;
};
