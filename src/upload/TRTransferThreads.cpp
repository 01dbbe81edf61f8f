#include "upload/TRTransferThreads.h"

#include <QThreadPool>

namespace {
// Uploads run side by side as the queue starts them: more transfers than this wait for a
// thread, they never wait for one another's bodies on a machine with few cores.
constexpr int trMostTransfersAtOnce = 64;

// Made on first use; like Qt's own pool, it waits for running work when the program ends
// (a cancelled transfer ends within a second).
QThreadPool& trTransferPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(trMostTransfersAtOnce);
        pool.setObjectName(QStringLiteral("TRTransferThreads"));
        return true;
    }();
    (void)sized;
    return pool;
}
} // namespace

void TRTransferThreads::start(std::function<void()> work)
{
    trTransferPool().start(std::move(work));
}
