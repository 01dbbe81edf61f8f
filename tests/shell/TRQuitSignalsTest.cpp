#include "shell/TRQuitSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace {

// In a death-test child: the handlers as the program installs them, then the signals, then
// the event loop. The child ends with 0 when quit ran once, for the signal sent, and the
// event loop ended because of it.
void quitSignalsRun(const std::vector<int>& sent, bool quitReturns)
{
    static int quits = 0;
    static int quitSignal = 0;
    TRQuitSignals::install([quitReturns](int signal) {
        ++quits;
        quitSignal = signal;
        if (quitReturns)
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, [sent] {
        for (int signal : sent)
            ::raise(signal);
    });
    QTimer::singleShot(5000, [] { ::_exit(9); });
    const int code = QCoreApplication::exec();
    ::_exit(code == 0 && quits == 1 && quitSignal == sent.front() ? 0 : 2);
}

TEST(QuitSignals, TermIntAndHupQuitThroughTheProgramsOwnQuit)
{
    for (int signal : TRQuitSignals::quitSignals()) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(quitSignalsRun({signal}, true), ::testing::ExitedWithCode(0), "");
    }
}

TEST(QuitSignals, ASecondSignalWhileQuittingEndsTheProgramAtOnce)
{
    // A quit that does not end the program: the second signal does.
    EXPECT_EXIT(quitSignalsRun({SIGTERM, SIGTERM}, false), ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
