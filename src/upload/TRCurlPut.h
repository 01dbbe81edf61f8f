#pragma once

#include "foundation/TRError.h"
#include "upload/TRUploadPart.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One HTTP PUT through libcurl on a worker thread, for bodies that must go at the speed of the
// connection; the body is a part of an upload, read as it goes out. PUTs that share a
// Connection use its connection (and TLS session) again. The body goes with exactly the headers given (libcurl adds
// Host and Content-Length; its "Expect: 100-continue" is off), over http or https only, checked against the certificate
// authorities given (never unchecked), without following a redirect. A transfer that moves no byte for the time-out
// fails. Progress and the outcome come back on the main thread; after cancel(), or once the object has gone, nothing
// does.
struct TRCurlFunctions;

class TRCurlPut {
public:
    // libcurl's process-wide set-up, once for every user of libcurl in the program.
    static void globalInit();
    // libcurl, from the curl module loaded (and set up) on first use and kept; null and why when
    // the module cannot be loaded (the same answer every time). Safe from any thread.
    static const TRCurlFunctions* library(TRError* error = nullptr);

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Response {
        int status = 0;
        Headers headers;
        // The answer's body, up to its first mebibyte (an error document, say).
        QByteArray body;
    };
    using Progress = std::function<void(qint64 written)>;
    using Done = std::function<void(const std::optional<Response>& response, const TRError& error)>;

    static inline const QString errorDomain = QStringLiteral("TRCurlPut");

    // A libcurl handle kept from one PUT to the next; a PUT that finds it in use takes a handle
    // of its own.
    class Connection {
    public:
        Connection();
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

    private:
        friend class TRCurlPut;
        void* take();
        void giveBack(void* handle);

        std::mutex m_mutex;
        void* m_handle = nullptr;
        bool m_busy = false;
    };

    // trustedPem: the authorities to check the server's certificate against, as PEM; with
    // `systemTrust`, the system's authorities as well. The connection may be null. A proxy,
    // when given, is the one of the program's network (QNetworkProxy::DefaultProxy: the
    // application's); none leaves libcurl's own choice.
    TRCurlPut(const QUrl& url, const Headers& headers, const TRUploadPart& body, const QByteArray& trustedPem,
              std::chrono::milliseconds timeout, std::shared_ptr<Connection> connection, Progress progress, Done done,
              const std::optional<QNetworkProxy>& proxy = std::nullopt, bool systemTrust = false);

    // The proxy as libcurl names it ("" for none, "socks5h://host:port", "http://host:port").
    static QByteArray proxyURL(const QNetworkProxy& proxy);
    // Has a libcurl handle check servers against the system's authorities and `extraPem`. The
    // system's are looked up in its certificate folder when a chain needs them: loading the whole
    // bundle for each connection costs more than the handshake.
    static void trustSystemAnd(void* handle, const QByteArray& extraPem);
    // Sets on a libcurl handle what every transfer of the program has: HTTP and HTTPS only, no
    // redirect followed, the server's certificate and name checked, no signals, failure when no
    // byte moves for `timeoutSeconds`, libcurl's reason in `errorText` (CURL_ERROR_SIZE bytes),
    // and the proxy when one is given (none leaves libcurl's own choice).
    static void setCommonOptions(void* handle, long timeoutSeconds, char* errorText,
                                 const std::optional<QNetworkProxy>& proxy);
    // Has a libcurl handle keep the TLS sessions of its servers in the program's shared cache,
    // so that the next upload to the same server resumes one instead of a full handshake
    // (libcurl resumes only a session made with the same trust and checks).
    static void shareSessions(void* handle);
    ~TRCurlPut();
    TRCurlPut(const TRCurlPut&) = delete;
    TRCurlPut& operator=(const TRCurlPut&) = delete;

    void cancel();

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};
