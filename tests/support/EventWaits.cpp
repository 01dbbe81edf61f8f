#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tavrilen::test {

namespace {
// The longest pause between two checks of a cheap condition: what a wait adds to a test.
constexpr qint64 longestCheapPause = 20;
// A check may take this share of a wait at most (one part checking, three sleeping).
constexpr qint64 pausePerCheckCost = 3;

void runEventsUntil(const QDeadlineTimer& deadline)
{
    // The timer only wakes the wait below when nothing else does.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    while (!deadline.hasExpired()) {
        wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qint64 pause = 1;
    for (;;) {
        QElapsedTimer check;
        check.start();
        if (condition())
            return true;
        if (deadline.hasExpired())
            return condition();
        pause = std::max(std::min(pause * 2, longestCheapPause), check.elapsed() * pausePerCheckCost);
        runEventsUntil(QDeadlineTimer(std::min(pause, std::max<qint64>(1, deadline.remainingTime()))));
    }
}

void runEventsFor(int ms)
{
    runEventsUntil(QDeadlineTimer(ms));
}

} // namespace tavrilen::test
