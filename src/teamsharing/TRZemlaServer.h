#pragma once

#include "teamsharing/TRZemlaEnvironment.h"
#include "teamsharing/TRZemlaProgress.h"
#include "teamsharing/TRZemlaServerManager.h"

#include <memory>
#include <mutex>
#include <vector>

class TRZemlaAccount;
class TRZemlaHandler;

// The queue of the team-sharing requests, apart from the other services' queue: it owns each
// request from queueHandler() until the request stops, sums their progress for the tray, and
// once a sign-in stored an account's token resumes the requests that waited for one.
class TRZemlaServer : public TRZemlaServerManager {
public:
    explicit TRZemlaServer(const TRZemlaEnvironment& environment);
    ~TRZemlaServer() override;

    // Appends the request, becomes its manager and starts it.
    void queueHandler(const std::shared_ptr<TRZemlaHandler>& handler);

    void handlerNotAuthorized(TRZemlaHandler& handler) override;
    void handlerChangedCredentials(TRZemlaHandler& handler) override;
    void handlerFinished(TRZemlaHandler& handler) override;
    void handlerChangedProgress(TRZemlaHandler& handler) override;

    // The summed progress of the queued requests.
    TRZemlaProgress currentProgress() const;
    // Stops every queued request.
    void cancelProgress();
    int count() const;

    std::shared_ptr<TRZemlaAccount> sender() const { return m_sender.lock(); }
    void setSender(const std::shared_ptr<TRZemlaAccount>& account) { m_sender = account; }

private:
    void progressChanged();

    const TRZemlaEnvironment& m_env;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<TRZemlaHandler>> m_queue;
    std::weak_ptr<TRZemlaAccount> m_sender;
};
