#pragma once

#include "upload/TRUploadPart.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One WebDAV attempt through libcurl on a worker: a PROPFIND of the root (depth 0) and, when
// there is a body, its PUT, on the same connection. The user name and password answer the
// server's challenge of the PROPFIND (Basic or Digest); the PUT then carries them at once
// (Basic sent as the server asked, Digest with the server's nonce), so the body goes once.
// Always HTTP/1.1, whatever else the server offers.
// The body is read from its part in large reads as it goes out, never held whole. Over http
// or https only, the certificate checked against the system's authorities and those given, no
// redirect followed;
// a request that moves no byte for the time-out fails. Reports come on the main thread; after
// the object has gone, none does.
class TRWebDAVTransfer {
public:
    struct Options {
        QUrl listing;
        QUrl file;
        QString user;
        QString password;
        // None: the listing alone (the settings page's connection test).
        std::optional<TRUploadPart> body;
        QByteArray contentType;
        // Trusted besides the system's authorities.
        QByteArray trustedPem;
        QNetworkProxy proxy;
        std::chrono::milliseconds timeout{std::chrono::seconds(180)};
    };
    // A request's end: the server's status, or 0 with what went wrong on the way.
    struct Answer {
        int status = 0;
        QString error;
    };
    using Ended = std::function<void(const Answer&)>;
    using Progress = std::function<void(qint64 written)>;

    TRWebDAVTransfer(Options options, Ended listed, Progress progress, Ended stored);
    ~TRWebDAVTransfer();
    TRWebDAVTransfer(const TRWebDAVTransfer&) = delete;
    TRWebDAVTransfer& operator=(const TRWebDAVTransfer&) = delete;

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};
