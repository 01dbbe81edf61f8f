#pragma once

#include "upload/services/box/TRBoxComClient.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QNetworkReply;
struct TRUploadEnvironment;

// Trades the Box account's refresh token for a new pair of tokens and a new expiry. Box refusing
// the refresh token (its "invalid_grant" or "unauthorized_client") signs the user out of Box:
// the account is cleared, the settings written and the pages told to redraw. Any other failure
// (a server error, an unreadable reply, no connection) keeps the account as it was.
// Box hands out a new refresh token with every refresh and takes the old one no more: one refresh
// runs at a time in the program, and a refresher asked while another runs waits for its outcome
// (a second request with the same token would be refused and sign the user out). For the same
// reason a refresh once sent runs to its end and what Box answers is stored, even when every
// refresher that waited for it has gone (an upload cancelled meanwhile).
class TRBoxComRefresher : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Refreshed,
        Refused, // signed out
        Failed, // the account kept
    };
    using Done = std::function<void(Outcome outcome, const QString& reason)>;

    TRBoxComRefresher(const TRUploadEnvironment& environment, TRBoxComClientSource client, QObject* parent = nullptr);
    ~TRBoxComRefresher() override;

    // A stored expiry is due from its own second on: only a time strictly before it is valid.
    static bool isDue(double nowSeconds, std::uint64_t expires) { return !(nowSeconds < double(expires)); }
    // The expiry to store: a minute before Box's own, whole seconds.
    static std::uint64_t expiryFrom(double nowSeconds, double expiresIn);
    // Now, in seconds since 1970 with fractions, by the environment's clock.
    static double now(const TRUploadEnvironment& environment);
    // Whether the account's token is due by the environment's clock.
    static bool accountTokenDue(const TRUploadEnvironment& environment);

    // Refreshes with the account's refresh token; the answer comes once, unless the refresher goes first.
    void refresh(Done done);

private:
    // Sends the request, as the one refresh that runs.
    void lead();
    // Stores what Box answered (new tokens, or the sign-out) and tells what came of it.
    static Outcome answered(const TRUploadEnvironment& environment, QNetworkReply* reply, QString* reason);
    void finish(Outcome outcome, const QString& reason);

    const TRUploadEnvironment& m_environment;
    TRBoxComClientSource m_client;
    Done m_done;
};
