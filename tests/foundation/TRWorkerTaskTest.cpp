#include "foundation/TRWorkerTask.h"
#include "support/EventWaits.h"
#include "support/OneSharedThread.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace tavrilen::test {

// Qt's painter spreads large fills and image conversions over Qt's shared pool and waits for
// them on the main thread. On a machine of one core that pool has one thread: work of the
// program's own kept there while it waited (for a file, a server, a conversion) kept every
// window from drawing.
TEST(WorkerTask, BlockingWorkLeavesQtsSharedThreadsFreeAndAnswersOnTheContextsThread)
{
    const OneSharedThread oneThread;

    QObject context;
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    std::optional<int> answer;
    Qt::HANDLE answeredOn = nullptr;
    TRWorkerTask::run<int>(
        &context,
        [release, started] {
            started->store(true);
            while (!release->load())
                QThread::msleep(5);
            return 42;
        },
        [&](const int& result) {
            answer = result;
            answeredOn = QThread::currentThreadId();
        });
    ASSERT_TRUE(waitUntil([started] { return started->load(); }, 5000));

    const bool free = OneSharedThread::runsWorkWithin(5000);
    release->store(true);
    EXPECT_TRUE(free) << "work on Qt's shared threads waited for the program's own";
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    EXPECT_EQ(*answer, 42);
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
}

} // namespace tavrilen::test
