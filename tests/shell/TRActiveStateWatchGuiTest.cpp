// The program counted as left for another one only when the focus went from a window still shown.
#include "shell/TRActiveStateWatch.h"
#include "support/EventWaits.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using tavrilen::test::waitUntil;

enum class Then { StaysShown, Hidden, Deleted };

struct ActiveStateCase {
    const char* name;
    Then then;
    int resigned;
};

void PrintTo(const ActiveStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActiveStateWatchTest : public ::testing::TestWithParam<ActiveStateCase> { };

TEST_P(ActiveStateWatchTest, TheProgramTurnsInactive)
{
    int resigned = 0;
    TRActiveStateWatch watch(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), [&] { ++resigned; });
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Focused window"));
    window->resize(200, 120);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 10000))
        << "the window manager did not give the window the focus";

    switch (GetParam().then) {
    case Then::StaysShown:
        break;
    case Then::Hidden:
        window->hide();
        break;
    case Then::Deleted:
        window.reset();
        break;
    }
    // What the toolkit reports once the focus has left (when the window manager has handed it
    // on after a close, it may have reported it already).
    watch.stateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(resigned, GetParam().resigned);
}

INSTANTIATE_TEST_SUITE_P(
    FocusedWindow, ActiveStateWatchTest,
    ::testing::Values(ActiveStateCase{"ShownWhenTheFocusLeftItIsTheUserGoingElsewhere", Then::StaysShown, 1},
                      ActiveStateCase{"ClosedByTheProgramIsNotTheUserGoingElsewhere", Then::Hidden, 0},
                      ActiveStateCase{"DeletedByTheProgramIsNotTheUserGoingElsewhere", Then::Deleted, 0}),
    [](const ::testing::TestParamInfo<ActiveStateCase>& info) { return std::string(info.param.name); });

} // namespace
