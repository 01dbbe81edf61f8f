#pragma once

#include "platform/TRWorkspace.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRServerManager.h"

#include <QEventLoop>
#include <QString>
#include <QUrl>

// What the upload benchmarks share: a queue delegate that passes the handler's reports on to
// the queue and ends the event loop once the handler finished, and a desktop that opens nothing.
struct FinishingQueue : TRQueueDelegate {
    FinishingQueue(TRServerManager& queue, QEventLoop& loop)
        : queue(queue)
        , loop(loop)
    {
    }
    void queueHandlerFinished(TRServerHandler* handler) override
    {
        queue.queueHandlerFinished(handler);
        loop.quit();
    }
    void queueChangedProgress(TRServerHandler* handler) override { queue.queueChangedProgress(handler); }
    void queueHandlerWoundDown(TRServerHandler* handler) override { queue.queueHandlerWoundDown(handler); }
    TRServerManager& queue;
    QEventLoop& loop;
};

struct NoWorkspace : TRWorkspace {
    bool openURL(const QUrl&) override { return true; }
    void selectFile(const QString&) override { }
};
