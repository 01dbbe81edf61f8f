#include "foundation/TRWorkThreads.h"

#include <QThreadPool>

namespace {
// Uploads, exports and readings run side by side as they are started: more than this wait for a
// thread, they never wait for one another on a machine with few cores.
constexpr int trMostWorkAtOnce = 64;

// Made on first use; like Qt's own pool, it waits for running work when the program ends
// (cancelled work ends within a second).
QThreadPool& trWorkPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(trMostWorkAtOnce);
        pool.setObjectName(QStringLiteral("TRWorkThreads"));
        return true;
    }();
    (void)sized;
    return pool;
}
} // namespace

void TRWorkThreads::start(std::function<void()> work)
{
    trWorkPool().start(std::move(work));
}
