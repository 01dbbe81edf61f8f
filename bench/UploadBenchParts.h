#pragma once

#include "platform/TRWorkspace.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRServerManager.h"

#include <QEventLoop>
#include <QString>
#include <QUrl>

#include <fstream>
#include <string>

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

// Resident memory now ("VmRSS:") and its peak since the last reset ("VmHWM:"), in bytes.
inline qint64 statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stoll(line.substr(std::string(name).size())) * 1024;
    return -1;
}

inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
