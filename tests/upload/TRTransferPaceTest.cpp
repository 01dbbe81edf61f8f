// A transfer's progress reaches the main thread after each step of the body, no more often than
// a progress line is followed, and always at the body's end: the reports a fast upload makes
// (a step at a time, hundreds a second) become a few dozen without losing the first or the last.
#include "upload/TRTransferPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kib = 1024;

struct PaceStep {
    qint64 written;
    std::chrono::milliseconds at;
    bool reported;
};

struct PaceCase {
    const char* name;
    qint64 total;
    std::vector<PaceStep> steps;
};

TEST(TransferPace, ReportsEachStepNoMoreOftenThanTheIntervalAndAlwaysTheEnd)
{
    const std::vector<PaceCase> cases{
        {"the first step goes at once, the next only once the interval has passed",
         4096 * kib,
         {{100 * kib, 0ms, false}, {256 * kib, 1ms, true}, {768 * kib, 10ms, false}, {1024 * kib, 39ms, false},
          {1280 * kib, 41ms, true}, {1400 * kib, 90ms, false}, {1536 * kib, 95ms, true}}},
        {"the end goes whatever the time and the step",
         300 * kib,
         {{256 * kib, 0ms, true}, {300 * kib, 1ms, true}, {300 * kib, 2ms, false}}},
        {"a body sent again from its start reports nothing until it passes the last report",
         2048 * kib,
         {{512 * kib, 0ms, true}, {0, 50ms, false}, {512 * kib, 100ms, false}, {768 * kib, 150ms, true}}},
        {"an empty body reports nothing", 0, {{0, 0ms, false}, {0, 100ms, false}}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRTransferPace pace(256 * kib);
        const TRTransferPace::Clock::time_point start = TRTransferPace::Clock::now();
        for (const PaceStep& step : c.steps)
            EXPECT_EQ(pace.report(step.written, c.total, start + step.at), step.reported)
                << step.written / kib << " KiB at " << step.at.count() << " ms";
    }
}

// A 100 MiB body written 64 KiB at a time over 400 ms reports about a tenth of its 400 steps,
// its end among them.
TEST(TransferPace, AFastBodyReportsAFewDozenTimesItsEndIncluded)
{
    TRTransferPace pace(256 * kib);
    const qint64 total = 100 * 1024 * kib;
    const TRTransferPace::Clock::time_point start = TRTransferPace::Clock::now();
    int reports = 0;
    bool endReported = false;
    const qint64 chunks = total / (64 * kib);
    for (qint64 i = 1; i <= chunks; ++i) {
        const qint64 written = i * 64 * kib;
        if (pace.report(written, total, start + std::chrono::microseconds(400000 * i / chunks))) {
            ++reports;
            endReported = written == total;
        }
    }
    EXPECT_TRUE(endReported);
    EXPECT_GE(reports, 10);
    EXPECT_LE(reports, 12);
    EXPECT_EQ(pace.reported(), total);
}

} // namespace
