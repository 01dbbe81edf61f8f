#pragma once

#include "teamsharing/TRZemlaCall.h"
#include "teamsharing/TRZemlaEnvironment.h"
#include "teamsharing/TRZemlaProgress.h"

#include <QJsonObject>
#include <QJsonValue>

#include <atomic>
#include <optional>

class TRZemlaServerManager;

// The base of every request to the team-sharing service. The queue (TRZemlaServer) makes
// itself the manager and starts the request; a request reports pauses, progress and its end
// to it. A stopped request is never started again: a new attempt is a new request.
class TRZemlaHandler {
public:
    explicit TRZemlaHandler(const TRZemlaEnvironment& environment);
    virtual ~TRZemlaHandler();
    TRZemlaHandler(const TRZemlaHandler&) = delete;
    TRZemlaHandler& operator=(const TRZemlaHandler&) = delete;

    bool isActive() const { return m_active; }
    TRZemlaServerManager* manager() const { return m_manager; }
    void setManager(TRZemlaServerManager* manager) { m_manager = manager; }

    virtual void start();
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual TRZemlaProgress currentProgress() const;
    // Uploads let their item's data go once they left the queue.
    virtual void deallocImage() { }
    // The lister asks for the progress line when its listing is due.
    virtual bool needsProgressRefreshWhenQueued() const { return false; }
    // The account a sign-in has just stored; none for other requests.
    virtual std::shared_ptr<class TRZemlaAccount> storedAccount() const { return {}; }

    // The service's address joined with the path (exactly one "/" between them).
    QUrl serviceURL(const QString& path) const;
    // The reply as JSON, a bare value allowed; none when it is not JSON.
    static std::optional<QJsonValue> parseReply(const QByteArray& body);
    // A reply succeeds only when its "result" reads as true.
    static bool isSuccess(const QJsonValue& reply);
    // The access tokens of every account that has one, in the accounts' order.
    QStringList allTokens() const;
    // The "tokens" part: those tokens as a pretty-printed JSON array.
    static TRZemlaCall::Part tokensPart(const QStringList& tokens);
    // A failed connection, handled as every request does: the offline notice, or the error
    // shown. The caller stops afterwards.
    void reportConnectionFailure(const TRZemlaTransport::Error& error) const;
    // Whether a progress record is wanted (the animation setting asks for none).
    bool showsProgress() const;
    // Posts the status item's "Show progress with number".
    void postProgressNumber(double value) const;

protected:
    void setActive(bool active) { m_active = active; }
    void notifyProgress();
    const TRZemlaEnvironment& env() const { return m_env; }

private:
    const TRZemlaEnvironment& m_env;
    std::atomic<bool> m_active{false};
    TRZemlaServerManager* m_manager = nullptr;
};
