// The program's windows counted in and out of the foreground, and the application keys they get.
#include "foundation/TRCaptureKeepOut.h"
#include "foundation/TRForegroundWindow.h"
#include "foundation/TRLogManager.h"
#include "platform/TRX11StartupNotification.h"
#include "shell/TRForegroundWindows.h"
#include "shell/TRProcessType.h"
#include "shell/TRTerminator.h"
#include "shell/TRWindowCommands.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class CountingProcessType : public TRProcessType {
public:
    bool transformToForegroundApplication() override
    {
        ++foreground;
        return true;
    }
    int transformToUIElementApplication() override
    {
        ++shadows;
        return 0;
    }
    void activateIgnoringOtherApps(QWidget* window) override { activated << window; }

    int foreground = 0;
    int shadows = 0;
    QList<QWidget*> activated;
};

class ForegroundWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { log = std::make_unique<TRLogManager>(tavrilen::test::useFreshHome() + "/logs", clock); }
    static bool shownNow(QWidget& window)
    {
        window.show();
        return tavrilen::test::waitUntil([&] { return window.isVisible(); }, 5000);
    }

    tavrilen::test::ManualScheduler clock;
    std::unique_ptr<TRLogManager> log;
    CountingProcessType process;
};

TEST_F(ForegroundWindowsTest, OrdinaryWindowsCountAndToolWindowsPopUpsAndOverlaysDoNot)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        bool ordinary;
    };
    const Case cases[] = {
        {"a window", [] { return new QWidget; }, true},
        {"a dialog", [] { return new QDialog; }, true},
        {"a frameless window (the editor)", [] { return new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint); },
         true},
        {"a tool window", [] { return new QWidget(nullptr, Qt::Tool); }, false},
        {"a marked tool window (the recording frame)",
         [] {
             auto* frame = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
             TRForegroundWindow::mark(*frame);
             return frame;
         },
         true},
        {"a tooltip", [] { return new QWidget(nullptr, Qt::ToolTip); }, false},
        {"a pop-up", [] { return new QWidget(nullptr, Qt::Popup); }, false},
        {"a menu", [] { return new QMenu; }, false},
        {"an overlay (bypasses the window manager)",
         [] { return new QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint); }, false},
        {"a window that never takes the focus", [] { return new QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus); },
         false},
        {"a marked tool kept out of captures (the drop zone)",
         [] {
             auto* zone = new QWidget;
             TRCaptureKeepOut::mark(*zone);
             return zone;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.make());
        EXPECT_EQ(TRForegroundWindows::isOrdinary(*window), c.ordinary);
    }
    QWidget parent;
    QWidget child(&parent);
    EXPECT_FALSE(TRForegroundWindows::isOrdinary(child)); // no window of its own
}

TEST_F(ForegroundWindowsTest, EachWindowCountsOnceWhileShownAndTheFirstIsActivated)
{
    TRTerminator terminator(clock, *log, process);
    QList<QWidget*> shown;
    TRForegroundWindows windows(terminator, [&](QWidget* window) { shown << window; });

    QWidget editor;
    editor.resize(200, 100);
    QWidget tool(nullptr, Qt::Tool);
    tool.resize(50, 50);
    ASSERT_TRUE(shownNow(tool));
    EXPECT_EQ(terminator.counter(), 0u);

    ASSERT_TRUE(shownNow(editor));
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_EQ(process.foreground, 1);
    clock.advance(0ms);
    EXPECT_EQ(process.activated, QList<QWidget*>{&editor}); // the first, raised and focused
    // Shown again while shown: still one.
    editor.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.counted(), 1);

    auto preferences = std::make_unique<QWidget>();
    preferences->resize(200, 100);
    ASSERT_TRUE(shownNow(*preferences));
    EXPECT_EQ(terminator.counter(), 2u);
    clock.advance(0ms);
    EXPECT_EQ(process.activated.size(), 1); // the second is not activated through the count
    EXPECT_EQ(shown, (QList<QWidget*>{&editor, preferences.get()}));

    // Hidden, and destroyed while shown: both count out.
    editor.hide();
    EXPECT_EQ(terminator.counter(), 1u);
    preferences.reset();
    EXPECT_EQ(windows.counted(), 0);
    EXPECT_TRUE(terminator.awaitingTimer());
    clock.advance(std::chrono::milliseconds(int(TRTerminator::shadowsDelaySeconds * 1000)));
    EXPECT_EQ(terminator.counter(), 0u);
    EXPECT_EQ(process.shadows, 1);

    // Closing it and opening another within the moment keeps the foreground without a switch.
    ASSERT_TRUE(shownNow(editor));
    editor.close();
    QWidget about;
    about.resize(100, 100);
    ASSERT_TRUE(shownNow(about));
    clock.advance(1s);
    EXPECT_EQ(terminator.counter(), 1u);
    EXPECT_EQ(process.shadows, 1);
    EXPECT_EQ(process.foreground, 2);
}

TEST_F(ForegroundWindowsTest, EveryWindowGetsTheApplicationKeysItLacksOnce)
{
    QStringList performed;
    TRWindowCommands commands([&](const QString& command) { performed << command; });
    QWidget window;
    window.resize(200, 100);
    commands.give(window);
    commands.give(window); // once
    const auto shortcuts = [](const QWidget& w, const QKeySequence& keys) {
        int found = 0;
        for (const QShortcut* shortcut : w.findChildren<QShortcut*>())
            found += shortcut->keys().contains(keys);
        return found;
    };
    EXPECT_EQ(shortcuts(window, QKeySequence(Qt::CTRL | Qt::Key_Comma)), 1);
    EXPECT_EQ(shortcuts(window, QKeySequence(Qt::CTRL | Qt::Key_Q)), 1);
    EXPECT_EQ(shortcuts(window, QKeySequence(Qt::CTRL | Qt::Key_W)), 1);
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_Comma))
            || shortcut->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
            emit shortcut->activated();
    EXPECT_EQ(performed, (QStringList{"Preferences", "Quit"}));
    ASSERT_TRUE(shownNow(window));
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
            emit shortcut->activated();
    EXPECT_FALSE(window.isVisible()); // closed

    // A window with a menu of its own (the editor's) keeps its keys: two of the same would take
    // neither.
    QWidget editor;
    auto* quit = new QAction(&editor);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    editor.addAction(quit);
    auto* close = new QShortcut(QKeySequence(QKeySequence::Close), &editor);
    (void)close;
    commands.give(editor);
    EXPECT_EQ(shortcuts(editor, QKeySequence(Qt::CTRL | Qt::Key_Q)), 0);
    EXPECT_EQ(shortcuts(editor, QKeySequence(Qt::CTRL | Qt::Key_Comma)), 1);
    EXPECT_EQ(shortcuts(editor, QKeySequence(Qt::CTRL | Qt::Key_W)), 1); // its own
}

TEST(StartupNotification, TheRemoveMessageQuotesWhatNeedsItAndTheIdsTimeIsRead)
{
    EXPECT_EQ(TRX11StartupNotification::removeMessage("launcher-12_TIME345"), "remove: ID=launcher-12_TIME345");
    EXPECT_EQ(TRX11StartupNotification::removeMessage("a b"), "remove: ID=\"a b\"");
    EXPECT_EQ(TRX11StartupNotification::removeMessage("q\"uo\\te"), "remove: ID=\"q\\\"uo\\\\te\"");
    EXPECT_EQ(TRX11StartupNotification::timestampOf("gnome-shell/tavrilen/2-27-x_TIME4021"), 4021u);
    EXPECT_FALSE(TRX11StartupNotification::timestampOf("no-time-here").has_value());
    EXPECT_FALSE(TRX11StartupNotification::timestampOf("x_TIME99999999999").has_value()); // past 32 bits
    EXPECT_FALSE(TRX11StartupNotification::timestampOf("x_TIME12y").has_value());
}

} // namespace
