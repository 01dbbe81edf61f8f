#pragma once

#include "foundation/TRNetwork.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

// Asks a site whether it answers before the user is sent there: a HEAD request whose any HTTP
// answer counts (a page that wants a sign-in answers too); only a failure to reach the server
// (no such host, refused, no answer in time, a TLS failure) is one. Main thread; several checks
// may run at once.
class TRSiteCheck : public QObject {
public:
    // Empty when the site answered; else what failed, in the network's words.
    using Answered = std::function<void(const QString& failure)>;

    explicit TRSiteCheck(TRNetwork network, std::chrono::milliseconds timeout = std::chrono::seconds(15),
                         QObject* parent = nullptr);

    void check(const QUrl& address, Answered answered);

private:
    TRNetwork m_network;
    std::chrono::milliseconds m_timeout;
};
