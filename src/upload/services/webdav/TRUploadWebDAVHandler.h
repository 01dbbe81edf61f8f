#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QAuthenticator;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class TRURLHandler;
struct TRUploadEnvironment;

// Uploads one item to the user's WebDAV server (service 3) with an HTTP PUT whose body is
// streamed from the file, after a PROPFIND of the server's root that proves the address and the
// credentials (Basic or Digest, as the server asks). Made without an item it is the connection
// test of the settings page: it only lists the root and tells its listener. Each failure is
// logged and, when uploading, shown; a refused user name or password says so.
class TRUploadWebDAVHandler : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    // `links` may be null in test mode.
    TRUploadWebDAVHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                          TRURLHandler* links);
    ~TRUploadWebDAVHandler() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;
    bool cancelProgress() override;
    std::optional<int> serviceNumber() const override { return 3; }

    // The server's root: the Host text (scheme and any path; https when it has no scheme) with
    // the port, when set, as the URL's port. None when that makes no URL with a host.
    static std::optional<QUrl> rootURL(const QString& host, std::uint64_t port);
    // The file's address under the root: folder and name appended as path segments, each
    // percent-encoded, with one "/" between parts.
    static QUrl fileURL(const QUrl& root, const QString& dir, const QString& name);

private:
    void establishConnection();
    void upload();
    void listed();
    void put(QNetworkReply* reply);
    void authenticate(QNetworkReply* reply, QAuthenticator* authenticator);
    void failed(const QString& request, int status, const QString& error);
    void dropReply();
    bool isTest() const { return !uploadObj(); }

    const TRUploadEnvironment& m_environment;
    TRURLHandler* m_links;
    // A session of its own: credentials given to one server never answer for another
    // attempt, and a changed password is really tried.
    std::unique_ptr<QNetworkAccessManager> m_network;
    QUrl m_root;
    QString m_user;
    QString m_password;
    QString m_name;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_body;
    int m_authentications = 0;
    bool m_refusedCredentials = false;
    double m_curProgress = 0.0;
};
