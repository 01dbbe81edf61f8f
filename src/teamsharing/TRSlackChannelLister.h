#pragma once

#include "teamsharing/TRSlackTeam.h"
#include "teamsharing/TRZemlaHandler.h"

#include <QList>

#include <functional>
#include <memory>

// Lists the teams and conversations of every team-sharing account at once. A fresh kept list
// (same accounts, younger than 300 seconds) answers without a request. A token the service no
// longer accepts marks its account as needing a new sign-in, tells the user, and a new lister
// lists the remaining accounts; a refused entry that names no usable account is logged and the
// valid teams are the answer (listing again would only bring the same entry back). While another lister works, this one tries again a second
// later on a timer; once stopped it does nothing more.
class TRSlackChannelLister : public TRZemlaHandler {
public:
    // The teams, and whether they come from the kept list.
    using Success = std::function<void(const QList<TRSlackTeam>& teams, bool fromCache)>;

    static inline const QString loadingChannels = QStringLiteral("Loading channels");
    static inline const QString closeAnimation = QStringLiteral("Close animation");
    static inline const QString changedAccount = QStringLiteral("TRChangedAccountNotification");
    static inline const QString answerListKey = QStringLiteral("slack_answer_list");

    explicit TRSlackChannelLister(const TRZemlaEnvironment& environment);
    ~TRSlackChannelLister() override;

    void setSuccess(Success success) { m_success = std::move(success); }

    void start() override;
    void stop() override;
    bool needsProgressRefreshWhenQueued() const override;

private:
    void decide();
    void replied(const QByteArray& body);
    // Marks the accounts holding a refused token; true when one was marked.
    bool refuseToken(const QString& token);
    void listAgain();
    void finishHolding();

    Success m_success;
    std::unique_ptr<TRZemlaTransport::Running> m_request;
    std::uint64_t m_retry = 0;
    bool m_holding = false;
    bool m_stopped = false;
};
