#include "shell/TRTerminator.h"

#include "foundation/TRLogManager.h"
#include "shell/TRProcessType.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Records the switches; each can be made to fail.
class TerminatorProcessType : public TRProcessType {
public:
    bool transformToForegroundApplication() override
    {
        ++foregroundSwitches;
        return !failForeground;
    }
    int transformToUIElementApplication() override
    {
        ++shadowSwitches;
        return shadowStatus;
    }
    void activateIgnoringOtherApps(QWidget*) override { ++activations; }

    bool failForeground = false;
    int shadowStatus = 0;
    int foregroundSwitches = 0;
    int shadowSwitches = 0;
    int activations = 0;
};

class TerminatorTest : public ::testing::Test {
protected:
    void SetUp() override { log = std::make_unique<TRLogManager>(tavrilen::test::useFreshHome() + "/logs", scheduler); }

    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    TerminatorProcessType process;
};

TEST_F(TerminatorTest, TheLastWindowClosingSwitchesBackAMomentLaterAndActivationIsOnlyOnTheFirst)
{
    TRTerminator terminator(scheduler, *log, process);
    terminator.stepIntoForeground();
    terminator.stepIntoForeground();
    scheduler.advance(0ms);
    EXPECT_EQ(terminator.counter(), 2u);
    EXPECT_EQ(process.foregroundSwitches, 1);
    EXPECT_EQ(process.activations, 1); // a second window does not activate through here

    terminator.stepIntoShadows();
    scheduler.advance(1s);
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_EQ(process.shadowSwitches, 0);

    terminator.stepIntoShadows();
    EXPECT_TRUE(terminator.awaitingTimer());
    scheduler.advance(99ms);
    EXPECT_EQ(process.shadowSwitches, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(process.shadowSwitches, 1);
    EXPECT_EQ(terminator.counter(), 0u);
    EXPECT_FALSE(terminator.awaitingTimer());

    terminator.stepIntoShadows(); // nothing counted: nothing happens
    scheduler.advance(1s);
    EXPECT_EQ(terminator.counter(), 0u);
    EXPECT_EQ(process.shadowSwitches, 1);
}

TEST_F(TerminatorTest, AWindowOpeningWhileTheSwitchBackIsPendingCancelsItWithoutFlicker)
{
    TRTerminator terminator(scheduler, *log, process);
    terminator.stepIntoForeground();
    scheduler.advance(0ms);
    terminator.stepIntoShadows();
    scheduler.advance(50ms);
    terminator.stepIntoForeground();
    scheduler.advance(1s);
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_FALSE(terminator.awaitingTimer());
    EXPECT_EQ(process.shadowSwitches, 0);
    EXPECT_EQ(process.foregroundSwitches, 1);
    EXPECT_EQ(process.activations, 1);
}

TEST_F(TerminatorTest, FailedSwitchesAreLoggedAndTheCountFollowsTheRealState)
{
    TRTerminator terminator(scheduler, *log, process);
    process.failForeground = true;
    terminator.stepIntoForeground();
    scheduler.advance(0ms);
    EXPECT_EQ(terminator.counter(), 0u);
    EXPECT_EQ(process.activations, 1); // activated all the same
    ASSERT_EQ(log->errorLog().size(), 1);
    EXPECT_EQ(log->errorLog().at(0).toObject().value("Name").toString(), "TRTerminator");
    EXPECT_EQ(log->errorLog().at(0).toObject().value("Reason").toString(), "Cannot step into foreground");

    process.failForeground = false;
    terminator.stepIntoForeground();
    process.shadowStatus = -50;
    terminator.stepIntoShadows();
    scheduler.advance(100ms);
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_TRUE(terminator.awaitingTimer());
    EXPECT_EQ(log->errorLog().at(0).toObject().value("Reason").toString(), "Cannot step into the shadows (-50)");

    // Still in the foreground: the next window takes it as a pending switch and cancels it.
    terminator.stepIntoForeground();
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_FALSE(terminator.awaitingTimer());
}

} // namespace
