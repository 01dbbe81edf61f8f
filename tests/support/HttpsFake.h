#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tavrilen::test {

// A JSON reply's body as the services send it: compact.
inline QByteArray replyText(const QJsonObject& reply)
{
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// One request as an HTTPS fake received it.
struct HttpsFakeRequest {
    struct Part {
        QString name;
        QString filename;
        QString contentType;
        QByteArray content;
    };

    QString method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The raw body of a request that is not multipart.
    QByteArray body;
    // The fields of a form body and of the query, decoded.
    QMap<QString, QString> params;
    // The parts of a multipart body, in the order they came.
    QList<Part> parts;
    // The Content-Type header's boundary of a multipart body.
    QByteArray boundary;

    // The first header of the name (case-insensitive); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    std::optional<Part> part(const QString& name) const;
};

// What the fake answers.
struct HttpsFakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Waits this long before answering (release() ends the wait).
    int delayMs = 0;
    // Sends only this many bytes of the body and drops the connection.
    int cutAfter = -1;
    // Sends the body in chunks, without Content-Length.
    bool chunked = false;
    // Above 0: the body followed by spaces up to this many bytes, made as the client takes them
    // (never held whole: ten gigabytes cost the fake nothing); with Content-Length of that many,
    // or without one when chunked. The fake compresses it (gzip) when the client accepts that
    // and the content type is text or JSON.
    qint64 paddedTo = 0;

    static HttpsFakeReply json(const QByteArray& body, int status = 200)
    {
        HttpsFakeReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }
};

// An HTTPS server on 127.0.0.1 inside the test process (cpp-httplib), with the test
// certificate authority's certificate, or on cue a plain HTTP one (for a client that must not
// need TLS). Each test sets what a method and path answer and reads back everything the client
// sent. Handlers run on the server's threads; requests() may be read from the test's thread at
// any time.
class HttpsFake {
public:
    using Handler = std::function<HttpsFakeReply(const HttpsFakeRequest& request)>;
    enum class Scheme { Https, PlainHttp };

    explicit HttpsFake(Scheme scheme = Scheme::Https);
    ~HttpsFake();
    HttpsFake(const HttpsFake&) = delete;
    HttpsFake& operator=(const HttpsFake&) = delete;

    bool isRunning() const;
    quint16 port() const;
    // "https://127.0.0.1:PORT" (plain: "http://…") with the path.
    QUrl url(const QString& path = {}) const;

    // The answer to a method and an exact path; unknown paths get 404.
    void on(const QString& method, const QString& path, Handler handler);
    // The answer to a method and every path under the prefix that has no exact answer.
    void onPrefix(const QString& method, const QString& prefix, Handler handler);
    // Everything received so far, oldest first.
    QList<HttpsFakeRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Delayed replies go at once.
    void release();
    // The bytes of padded bodies sent so far (the client may hang up long before their end).
    qint64 paddingSent() const;

    // Writes an endpoints file that points the entries at the given addresses and trusts the
    // test certificate authority (unless told not to: a trust set up at start loads TLS in the
    // program); answers its path.
    enum class Trust { TestAuthority, None };
    static QString writeEndpointsFile(const QString& folder, const QMap<QString, QUrl>& entries,
                                      Trust trust = Trust::TestAuthority);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tavrilen::test
