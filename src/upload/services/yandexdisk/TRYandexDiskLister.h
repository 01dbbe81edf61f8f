#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;
struct TRUploadEnvironment;

// Reads one Yandex Disk resource (a folder with its first 1000 entries, or a file's metadata,
// public link included) with the account's token. The answer tells a resource from an API
// error (missing path, refused token) and a failed connection, so callers can forget a
// folder only when the Disk said it is not there. Main thread; one reading per lister.
class TRYandexDiskLister : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Resource, // the resource
        NotFound, // the Disk says there is no such path
        TokenRefused, // the token is no longer valid: sign in again
        Failed, // anything else (server error, connection, unreadable reply)
    };
    using Reply = std::function<void(Outcome outcome, const QJsonObject& resource, const QString& error)>;

    static constexpr int limit = 1000;

    TRYandexDiskLister(const TRUploadEnvironment& environment, const QString& token, QObject* parent = nullptr);
    ~TRYandexDiskLister() override;

    // Reads the path ("/" when empty); the reply comes once, unless the lister goes first.
    void list(const QString& path, Reply reply);

    // A resource's path without the "disk:" prefix.
    static QString itemPath(const QJsonObject& resource);
    // The names of the folders among a folder resource's entries.
    static QStringList folderNames(const QJsonObject& resource);

private:
    const TRUploadEnvironment& m_environment;
    const QString m_token;
    QPointer<QNetworkReply> m_reply;
};
