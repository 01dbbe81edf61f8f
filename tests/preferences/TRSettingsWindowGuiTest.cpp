// The preferences window on the desktop: its toolbar switching the panes, the window fitting
// each pane, closing only hiding it, and the one window however it is asked for.
#include "UserInput.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRSettingsWindow.h"
#include "preferences/TRSettingsWindowHolder.h"
#include "support/EventWaits.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrilen::test::waitUntil;

struct Made {
    int flushes = 0;
    QList<int> paneTags;
};

std::unique_ptr<TRSettingsWindow> makeWindow(Made& made, bool russian = false, std::function<void()> duringPanes = {})
{
    TRSettingsWindow::Environment env;
    env.productName = QStringLiteral("Tavrilen");
    env.russian = russian;
    env.flushOnClose = [&made] { ++made.flushes; };
    env.makePane = [&made, russian, duringPanes](int tag, QSize size, QWidget* parent) -> TRSettingsPane* {
        made.paneTags << tag;
        if (duringPanes)
            duringPanes();
        return new TRPendingPane(TRSettingsWindow::labelForTag(tag, russian), size, parent);
    };
    return std::make_unique<TRSettingsWindow>(std::move(env));
}

QToolButton* button(TRSettingsWindow& window, const QString& name)
{
    return window.findChild<QToolButton*>(name);
}

TEST(SettingsWindowTest, TheToolbarShowsEachPaneAndTheWindowFitsIt)
{
    Made made;
    auto window = makeWindow(made);
    // Every pane once, with the window, in the window's order.
    EXPECT_EQ(made.paneTags, (QList<int>{0, 1, 2, 6, 3, 4, 5}));
    window->showWindow();
    ASSERT_TRUE(tavrilen::test::input::exposed(*window.get()));
    EXPECT_EQ(window->windowTitle(), "Tavrilen | General");

    QStringList order;
    for (QToolButton* b : window->findChild<QWidget*>("SettingsToolbar")->findChildren<QToolButton*>())
        order << b->text();
    EXPECT_EQ(order, (QStringList{"General", "Advanced", "Interface", "Hotkeys", "Fonts", "Account", "Feedback"}));

    const struct {
        const char* button;
        int tag;
        const char* title;
    } cases[] = {{"Advanced", 5, "Advanced"}, {"Interface", 1, "Interface"}, {"Hotkeys", 2, "Hotkeys"},
                 {"Fonts", 6, "Fonts"},       {"Account", 3, "Account"},      {"Feedback", 4, "Feedback"},
                 {"General", 0, "General"}};
    for (const auto& c : cases) {
        const int top = window->geometry().top();
        QToolButton* b = button(*window, c.button);
        ASSERT_NE(b, nullptr) << c.button;
        ASSERT_TRUE(tavrilen::test::input::click(*b));
        EXPECT_EQ(window->currentTag(), c.tag) << c.button;
        EXPECT_TRUE(b->isChecked()) << c.button;
        EXPECT_EQ(window->windowTitle(), QString("Tavrilen | ") + c.title);
        for (int tag = 0; tag < TRSettingsWindow::paneCount; ++tag)
            EXPECT_EQ(window->viewForTag(tag)->isVisible(), tag == c.tag) << c.button << " pane " << tag;
        // The pane says in one line that it is not there yet: never a blank area.
        auto* pending = dynamic_cast<TRPendingPane*>(window->viewForTag(c.tag));
        ASSERT_NE(pending, nullptr);
        EXPECT_TRUE(pending->text().startsWith(c.title)) << pending->text().toStdString();
        EXPECT_EQ(window->width(), 532);
        EXPECT_EQ(window->height(), TRSettingsWindow::paneHeight + 64);
        EXPECT_EQ(window->geometry().top(), top) << "the top edge moved";
    }
    EXPECT_EQ(window->viewForTag(7), nullptr);
    EXPECT_EQ(window->viewForTag(-1), nullptr);
}

TEST(SettingsWindowTest, WithTheSystemInRussianThePanesAreThirtyPointsWider)
{
    Made made;
    auto window = makeWindow(made, true);
    EXPECT_EQ(window->width(), 562);
    EXPECT_EQ(window->viewForTag(0)->width(), 562);
}

TEST(SettingsWindowTest, ClosingHidesTheWindowWritesWhatWaitsAndKeepsThePane)
{
    Made made;
    auto window = makeWindow(made);
    window->showAt(TRSettingsWindow::Hotkeys);
    ASSERT_TRUE(tavrilen::test::input::exposed(*window.get()));
    const int before = made.flushes;
    ASSERT_TRUE(tavrilen::test::input::click(*window->viewForTag(TRSettingsWindow::Hotkeys)));
    ASSERT_TRUE(tavrilen::test::input::key("ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
    EXPECT_GT(made.flushes, before);
    window->showWindow();
    ASSERT_TRUE(tavrilen::test::input::exposed(*window.get()));
    EXPECT_EQ(window->currentTag(), int(TRSettingsWindow::Hotkeys));
    EXPECT_TRUE(window->viewForTag(TRSettingsWindow::Hotkeys)->isVisible());
    // The close button does the same.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->currentTag(), int(TRSettingsWindow::Hotkeys));
}

TEST(SettingsWindowTest, TheAccountsPaneWithAServiceIsShownAtOnce)
{
    Made made;
    auto window = makeWindow(made);
    window->showAtAccountWithSelectedService(0x105);
    ASSERT_TRUE(tavrilen::test::input::exposed(*window.get()));
    EXPECT_EQ(window->currentTag(), int(TRSettingsWindow::Account));
    EXPECT_TRUE(button(*window, "Account")->isChecked());
    EXPECT_FALSE(button(*window, "General")->isChecked());
}

TEST(SettingsWindowHolderTest, AnAskWhileTheWindowIsBeingMadeGetsNoneAndMakesNoSecondWindow)
{
    Made made;
    int windowsMade = 0;
    QList<TRSettingsWindow*> askedDuringCreation;
    std::unique_ptr<TRSettingsWindowHolder> holder;
    holder = std::make_unique<TRSettingsWindowHolder>([&] {
        ++windowsMade;
        // A pane reaching back for the window (as a show arriving meanwhile would).
        return makeWindow(made, false, [&] { askedDuringCreation << holder->instance(); });
    });
    TRSettingsWindow* first = holder->instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(askedDuringCreation.size(), TRSettingsWindow::paneCount);
    for (TRSettingsWindow* asked : askedDuringCreation)
        EXPECT_EQ(asked, nullptr);
    EXPECT_EQ(holder->instance(), first);
    EXPECT_EQ(holder->existing(), first);
    EXPECT_EQ(windowsMade, 1);
}

} // namespace
