#pragma once

#include "upload/TRFetchReport.h"

#include <QUrl>

#include <functional>

// Gets one address the way the program's own HTTP request does (its User-Agent, no cookies,
// its time-out, certificate checks on) and reports what came of it. Main thread.
class TRFetcher {
public:
    using Done = std::function<void(const TRFetchReport& report)>;

    virtual ~TRFetcher() = default;
    // Starts a GET; `done` is called once, later, on the main thread: with the status and the
    // body, or with why nothing was answered. A GET still running is dropped first, and its
    // `done` is never called.
    virtual void get(const QUrl& url, Done done) = 0;
};
