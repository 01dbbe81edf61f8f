#include "foundation/TRLogManager.h"
#include "foundation/TRSystemScheduler.h"
#include "shell/TRDesktopProcessType.h"
#include "shell/TRTerminator.h"
#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool terminatorWaitForActive(QWidget& window)
{
    QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != &window && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return QApplication::activeWindow() == &window;
}

TEST(TerminatorWindows, TheWindowThatStepsIntoTheForegroundIsRaisedAndTakesTheFocus)
{
    tavrilen::test::ManualScheduler logClock;
    TRLogManager log(tavrilen::test::useFreshHome() + "/logs", logClock);
    TRDesktopProcessType process;
    TRSystemScheduler clock;
    TRTerminator terminator(clock, log, process);

    QWidget editor;
    editor.setWindowTitle("editor");
    editor.resize(300, 200);
    editor.show();
    QWidget other;
    other.setWindowTitle("other");
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(terminatorWaitForActive(other));

    terminator.stepIntoForeground(&editor);
    EXPECT_TRUE(terminatorWaitForActive(editor));
    EXPECT_EQ(terminator.counter(), 1u);
}

} // namespace
