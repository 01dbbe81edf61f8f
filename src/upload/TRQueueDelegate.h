#pragma once

class TRServerHandler;

// What a queued handler reports to the queue that owns it.
class TRQueueDelegate {
public:
    virtual ~TRQueueDelegate() = default;

    // The handler is done, in success or failure: it leaves the queue.
    virtual void queueHandlerFinished(TRServerHandler* handler) = 0;
    virtual void queueChangedProgress(TRServerHandler* handler) = 0;
    // A finished handler that was winding down has ended the rest of its work.
    virtual void queueHandlerWoundDown(TRServerHandler* handler) { }
    // The maker's service refused the access token.
    virtual void queueTokenCorrupted(TRServerHandler* handler) { }
    // No access token of the maker's service is stored (or none can be read).
    virtual void queueTokenNotSet(TRServerHandler* handler) { }
    virtual bool isStopped() const { return false; }
};
