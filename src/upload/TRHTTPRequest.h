#pragma once

#include "foundation/TRError.h"
#include "upload/TRMultipartBody.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class TRHTTPRequest;
struct TRUploadEnvironment;

// Owners hold a request through this: dropping it cancels the request and deletes it from the
// event loop, so an owner may drop it from inside one of its blocks.
struct TRHTTPRequestDeleter {
    void operator()(TRHTTPRequest* request) const;
};
using TRHTTPRequestPtr = std::unique_ptr<TRHTTPRequest, TRHTTPRequestDeleter>;

// The program's one-shot HTTP request: fill in the URL, headers, form values, in-memory parts
// and file parts, start it with a success, a progress and an error block, and get the whole
// reply body back. It goes out as
//  - a multipart POST when it has a part or a file, or multipart is forced;
//  - a form request (POST, or the method set) when it has form values or a body, or a method;
//  - a GET otherwise.
// Form values are percent-encoded by the request (callers pass them as they are), and a form
// body gets the form content type unless the caller set one. The multipart body is built on a
// worker thread, with a boundary new to each request. Every request carries the program's
// User-Agent, sends and keeps no cookies, and fails when it moves no byte for the
// environment's time-out. A 4xx or 5xx reply reaches the success block like any other (HTTP
// 409 also shows the conflict message five seconds later); only a connection that fails
// reaches the error block, and so does a reply longer than maxReplyBytes (announced or
// received), which is cut off at once so that it never fills the memory. Blocks run on the
// main thread, at most one of success and error, and none after cancel().
class TRHTTPRequest : public QObject {
    Q_OBJECT
public:
    // The body, or the location of a redirect that was not followed.
    using Success = std::function<void(TRHTTPRequest& request, const QByteArray& body)>;
    // While sending: uploading true and the share sent in percent; once all is sent: false and
    // 0; while receiving: false and the share received.
    using Progress = std::function<void(TRHTTPRequest& request, bool uploading, double percent)>;
    // The connection failed: what was received so far and why.
    using Failure = std::function<void(TRHTTPRequest& request, const QByteArray& received, const TRError& error)>;

    static inline const QString errorDomain = QStringLiteral("TRHTTPRequest");
    enum ErrorCode { TimedOut = 1, BodyUnavailable = 2, ReplyTooLarge = 3 };
    // Far more than any answer of the services the program talks to (their largest, a folder
    // listing, is a few hundred kilobytes); files come down through the downloader instead.
    static constexpr qint64 maxReplyBytes = 16 * 1024 * 1024;

    TRHTTPRequest(const TRUploadEnvironment& environment, const QUrl& url, QObject* parent = nullptr);
    static TRHTTPRequestPtr make(const TRUploadEnvironment& environment, const QUrl& url);
    // Cancels a request in flight.
    ~TRHTTPRequest() override;

    QUrl url() const { return m_url; }
    void setMethod(const QString& method) { m_method = method; }
    void setBody(const QByteArray& body) { m_body = body; }
    void setValue(const QString& value, const QString& forHTTPHeaderField);
    void setPostValue(const QString& value, const QString& forKey);

    void setPostData(const QByteArray& data, const QString& forKey, const QString& withMime, const QString& filename);
    void setPostData(const QByteArray& data, const QString& forKey, const QString& filename);
    // The file name "image.png".
    void setPostData(const QByteArray& data, const QString& forKey);
    void setPostDataWithMime(const QByteArray& data, const QString& forKey, const QString& withMime);
    // A part whose header names an empty file (filename=""), as some services expect.
    void setPostDataWithEmptyFilename(const QByteArray& data, const QString& forKey, const QString& withMime);
    void setPostFilename(const QString& path, const QString& forKey, const QString& withMime);
    // The file read from disk, its part named as setPostDataWithMime names one.
    void setPostFileWithMime(const QString& path, const QString& forKey, const QString& withMime);
    // The MIME type from the path.
    void setPostFilename(const QString& path, const QString& forKey);

    bool shouldFollowRedirect() const { return m_shouldFollowRedirect; }
    void setShouldFollowRedirect(bool follow) { m_shouldFollowRedirect = follow; }
    bool forceMultipartFormData() const { return m_forceMultipartFormData; }
    void setForceMultipartFormData(bool force) { m_forceMultipartFormData = force; }

    // Starts the request once; always true.
    bool startWithSuccess(Success success, Progress progress, Failure error);
    // Stops the request; no block is called afterwards.
    void cancel();

    // The expected length of the reply body: Content-Length of a 200 reply, estimated for the
    // uncompressed text when the reply is gzip-compressed.
    qint64 responseLength() const { return m_responseLength; }
    // The HTTP status of the reply, once it has arrived (0 before).
    int statusCode() const { return m_statusCode; }

    // "Linux 6.1.0 (Tavrilen 1.2.3)": the system, its version and the program's version.
    static QByteArray userAgent();
    // The same for a system whose kernel names the version so ("6.1.0-18-amd64").
    static QByteArray userAgentFor(const QString& kernelVersion);
    // What an HTTP 409 reply brings: the conflict message, five seconds later.
    static void showConflictMessageLater(const TRUploadEnvironment& environment);
    // The uncompressed length estimated from the compressed one.
    static qint64 estimatedUncompressedLength(qint64 compressed);
    // The text with the request's URL reduced to its address without the query (signed URLs
    // carry their signature there), for logs and messages.
    static QString withoutSecrets(const QString& text, const QUrl& url);

private:
    enum class Kind { Multipart, Form, Get };
    Kind kind() const;
    void send(const QByteArray& body, const QByteArray& contentType);
    void connectReply(QNetworkReply* reply);
    void responseArrived();
    void reportProgress(bool uploading, double percent);
    void finished();
    void fail(const TRError& error);
    // Stops the reply and drops what came of it (no block is called).
    void abandonReply();
    // Ends a reply that is longer than maxReplyBytes; the announced or received length.
    void refuseLongReply(qint64 length);
    QByteArray formBody() const;

    const TRUploadEnvironment& m_environment;
    const QUrl m_url;
    QList<QPair<QString, QString>> m_headers;
    QList<TRMultipartBody::Value> m_postValues;
    QList<TRMultipartBody::DataPart> m_postData;
    QList<TRMultipartBody::FilePart> m_postFiles;
    QString m_method;
    std::optional<QByteArray> m_body;
    bool m_shouldFollowRedirect = true;
    bool m_forceMultipartFormData = false;

    Success m_success;
    Progress m_progress;
    Failure m_error;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_data;
    qint64 m_responseLength = 0;
    int m_statusCode = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_allSent = false;
};
