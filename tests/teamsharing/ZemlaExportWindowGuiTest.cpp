// The export-to-team window's panes as the keyboard and the pointer use them: the channel pane's
// filter and arrow keys, the team list's height, and the window's slide between its panes.
#include "settings/accounts/TRZemlaAccount.h"
#include "support/EventWaits.h"
#include "teamsharing/ui/TRZemlaExportChannelsView.h"
#include "teamsharing/ui/TRZemlaExportFilterField.h"
#include "teamsharing/ui/TRZemlaExportItem.h"
#include "teamsharing/ui/TRZemlaExportTeamsView.h"
#include "teamsharing/ui/TRZemlaExportWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace zemla_export_window_test {

// A key pressed and released on the widget, as the keyboard sends it.
void keyClick(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void keyClicks(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        keyClick(widget, Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}

// A click of the left button at the point of the widget.
void mouseClick(QWidget* widget, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

std::shared_ptr<TRZemlaAccount> account(const QString& team, const QString& teamName, const QString& user,
                                        const QString& userId)
{
    auto made = std::make_shared<TRZemlaAccount>(TRZemlaAccount::slackKey, nullptr, nullptr);
    made->setTeamID(team);
    made->setTeamName(teamName);
    made->setUsername(user);
    made->setUserSlackID(userId);
    return made;
}

TRSlackChannel conversation(const QString& id, const QString& name, const QString& user = {})
{
    TRSlackChannel channel;
    channel.ID = id;
    channel.name = name;
    channel.user = user;
    channel.type = user.isEmpty() ? TRSlackChannel::Channel : TRSlackChannel::Direct;
    return channel;
}

TRSlackTeam acme()
{
    TRSlackTeam team;
    team.ID = "T1";
    team.name = "Acme";
    team.channels = {conversation("C1", "general"), conversation("C2", "random"), conversation("C3", "Gen-team"),
                     conversation("D1", "ada (you)", "U1")};
    return team;
}

class ZemlaExportPaneTest : public ::testing::Test {
protected:
    ZemlaExportPaneTest()
    {
        accounts = {account("T1", "Acme", "ada", "U1"), account("T2", "Beta", "bob", "U2")};
        pane = std::make_unique<TRZemlaExportChannelsView>(QRect(0, 0, 225, 222), [this] { return accounts; },
                                                           nullptr);
        pane->setOnChoose([this](const TRSlackChannel& channel, const std::shared_ptr<TRZemlaAccount>& from) {
            chosen << channel.ID;
            sender = from;
        });
        pane->setOnBackClick([this] { ++backs; });
        pane->setTeam(acme());
        pane->show();
        pane->activateFilter();
    }
    QStringList ids() const
    {
        QStringList out;
        for (const auto& channel : pane->filteredChannels())
            out << channel.ID;
        return out;
    }
    void key(Qt::Key key) { keyClick(pane->filterField(), key); }

    std::vector<std::shared_ptr<TRZemlaAccount>> accounts;
    std::unique_ptr<TRZemlaExportChannelsView> pane;
    QStringList chosen;
    std::shared_ptr<TRZemlaAccount> sender;
    int backs = 0;
};

TEST_F(ZemlaExportPaneTest, TypingNarrowsTheListAndEscapeBringsEveryConversationBack)
{
    // The user's own conversation first, then the team's in their order.
    EXPECT_EQ(ids(), (QStringList{"D1", "C1", "C2", "C3"}));
    keyClicks(pane->filterField(), "gen");
    EXPECT_EQ(ids(), (QStringList{"C1", "C3"}));
    key(Qt::Key_Escape);
    EXPECT_EQ(pane->filterField()->text(), QString());
    EXPECT_EQ(ids(), (QStringList{"D1", "C1", "C2", "C3"}));
}

TEST_F(ZemlaExportPaneTest, ReturnWithNothingSelectedDoesNothingAndTheArrowsWalkThroughTheBackRow)
{
    key(Qt::Key_Return);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(backs, 0);
    // Down: the first conversation; twice more: the third; Return sends there from the team's account.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"C2"});
    EXPECT_EQ(sender, accounts[0]);
    // Past the last row the back row comes, and Return there goes back.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(backs, 1);
    // Up from the back row: the last conversation.
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(chosen, (QStringList{"C2", "C3"}));
}

TEST_F(ZemlaExportPaneTest, AClickOnAConversationChoosesIt)
{
    // The rows start under the back row and the filter, 34 points each: the second is "general".
    QWidget* list = pane->childAt(QPoint(100, 68 + 34 + 17));
    ASSERT_NE(list, nullptr);
    mouseClick(list, list->mapFrom(pane.get(), QPoint(100, 68 + 34 + 17)));
    EXPECT_EQ(chosen, QStringList{"C1"});
}

TEST(ZemlaExportTeamsTest, TheTeamListIsAsHighAsItsRowsAndKeepsItsTopEdge)
{
    std::vector<std::shared_ptr<TRZemlaAccount>> accounts{account("T1", "Acme", "ada", "U1"),
                                                          account("T2", "Beta", "bob", "U2")};
    TRZemlaExportTeamsView teams(QRect(0, 10, 225, 222), [&] { return accounts; }, nullptr);
    QString selected;
    teams.setOnSelectTeam([&](const QString& team) { selected = team; });
    teams.renderTeams();
    EXPECT_EQ(teams.geometry(), QRect(0, 10, 225, 68));
    teams.show();
    QWidget* second = teams.childAt(QPoint(100, 34 + 17));
    ASSERT_NE(second, nullptr);
    mouseClick(second, second->mapFrom(&teams, QPoint(100, 34 + 17)));
    EXPECT_EQ(selected, "T2");
}

TEST(ZemlaExportWindowTest, ATeamChosenWhileTheChannelsShowStaysWithoutASlideAndNoAccountLeftClosesIt)
{
    std::vector<std::shared_ptr<TRZemlaAccount>> accounts{account("T1", "Acme", "ada", "U1"),
                                                          account("T2", "Beta", "bob", "U2")};
    TRZemlaExportWindow window([&] { return accounts; });
    TRSlackTeam beta;
    beta.ID = "T2";
    beta.name = "Beta";
    window.setTeams({acme(), beta});
    window.showBelow(QPoint(40, 40));
    window.selectTeam("T1");
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return window.channelsView()->x() == 0; }, 3000));
    EXPECT_EQ(window.channelsView()->teamID(), "T1");
    window.selectTeam("T2");
    tavrilen::test::runEventsFor(400);
    EXPECT_EQ(window.channelsView()->x(), 0) << "a second slide moved the pane away";
    EXPECT_EQ(window.channelsView()->teamID(), "T2");
    EXPECT_EQ(window.lastSelectedTeamID(), "T2");
    // A sign-out elsewhere: back to the teams; the last one gone: the window closes.
    accounts.pop_back();
    window.accountsChanged();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return window.channelsView()->x() == 225; }, 3000));
    EXPECT_TRUE(window.isVisible());
    accounts.clear();
    window.accountsChanged();
    EXPECT_FALSE(window.isVisible());
}

} // namespace zemla_export_window_test
