#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TRUploadPipeline;
class TRURLHandler;
class TRWebDAVTransfer;
struct TRUploadEnvironment;

// Uploads one item to the user's WebDAV server (service 3) with an HTTP PUT whose body is
// streamed from the file, after a PROPFIND of the server's root that proves the address and the
// credentials (Basic or Digest, as the server asks); the PUT follows on the same connection
// with the same authentication (TRWebDAVTransfer). Made without an item it is the connection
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

    // Makes WebDAV one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

private:
    void establishConnection();
    void listed(int status, const QString& error);
    void put(int status, const QString& error);
    void failed(const QString& request, int status, const QString& error);
    // What the user reads of a failure: the address tried and what failed there.
    QString failureReason(int status, const QString& error) const;
    void dropReply();
    bool isTest() const { return !uploadObj(); }

    const TRUploadEnvironment& m_environment;
    TRURLHandler* m_links;
    // A connection of its own for each attempt: credentials given to one server never answer
    // for another attempt, and a changed password is really tried.
    std::unique_ptr<TRWebDAVTransfer> m_transfer;
    QUrl m_root;
    QUrl m_listing;
    QUrl m_file;
    QString m_name;
    double m_curProgress = 0.0;
};
