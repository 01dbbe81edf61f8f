// The team pop-up's lookups and rows: a channel leads to its team's account, an id to its
// channel or person, pictures become square menu icons, the default destination is offered
// only with a default account, and the pop-up stands at the point and closes on a press
// elsewhere.
#include "settings/accounts/TRZemlaAccount.h"
#include "support/EventWaits.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRZemlaExportMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

namespace zemla_export_menu_test {

std::shared_ptr<TRZemlaAccount> accountOf(const QString& team, const QString& name, bool fave)
{
    auto account = std::make_shared<TRZemlaAccount>(TRZemlaAccount::slackKey, nullptr, nullptr);
    account->setTeamID(team);
    account->setTeamName(name);
    account->setUsername("ada");
    account->setIsFave(fave ? "YES" : "NO");
    return account;
}

TRSlackChannel channelOf(const QString& id, const QString& user = {})
{
    TRSlackChannel channel;
    channel.ID = id;
    channel.name = id.toLower();
    channel.user = user;
    return channel;
}

TRSlackTeam teamOf(const QString& id, QList<TRSlackChannel> channels)
{
    TRSlackTeam team;
    team.ID = id;
    team.channels = std::move(channels);
    return team;
}

struct ExportMenuTest : ::testing::Test {
    std::vector<std::shared_ptr<TRZemlaAccount>> accounts{accountOf("T1", "Acme", false),
                                                          accountOf("T2", "Beta", true)};
    TRZemlaExportMenu menu{[this] { return accounts; }};
    void SetUp() override
    {
        menu.setTeams({teamOf("T1", {channelOf("C1"), channelOf("D1", "U7")}),
                       teamOf("T2", {channelOf("C2"), channelOf("C1")}), teamOf("T3", {channelOf("C3")})});
    }
};

TEST_F(ExportMenuTest, AChannelLeadsToTheAccountOfTheFirstTeamThatListsItAndHasOne)
{
    struct Case {
        QString channel;
        QString team; // empty: none
    };
    for (const Case& c : std::vector<Case>{{"C1", "T1"}, {"C2", "T2"}, {"C3", ""}, {"C9", ""}}) {
        const auto account = menu.findAccountByChannel(channelOf(c.channel));
        SCOPED_TRACE(c.channel.toStdString());
        if (c.team.isEmpty())
            EXPECT_EQ(account, nullptr);
        else
            ASSERT_TRUE(account && account->teamID() == c.team);
    }
}

TEST_F(ExportMenuTest, AnIdFindsItsChannelOrElseThePersonItIsTheUserOf)
{
    EXPECT_EQ(menu.findChannelByID("C2")->ID, "C2");
    EXPECT_EQ(menu.findChannelByID("U7")->ID, "D1");
    EXPECT_FALSE(menu.findChannelByID("U9").has_value());
    EXPECT_FALSE(menu.findChannelByID("").has_value());
}

TEST_F(ExportMenuTest, APictureBecomesASquareOfItsHeightRaisedByHalfOfWhatItLacksOfSixteen)
{
    QImage picture(20, 12, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int x = 0; x < 20; ++x)
        picture.setPixelColor(x, 11, Qt::blue);
    const QImage icon = TRZemlaExportMenu::iconForMenuItemFromImage(picture);
    ASSERT_EQ(icon.size(), QSize(12, 12));
    // Raised by 2: the picture's last row is two rows up, the two rows under it are empty.
    EXPECT_EQ(icon.pixelColor(0, 9), QColor(Qt::blue));
    EXPECT_EQ(icon.pixelColor(0, 11).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(11, 0), QColor(Qt::red));
    EXPECT_TRUE(TRZemlaExportMenu::iconForMenuItemFromImage(QImage()).isNull());
}

TEST_F(ExportMenuTest, TheDefaultDestinationComesFirstAndOnlyWithADefaultAccount)
{
    std::shared_ptr<TRZemlaAccount> sentTo;
    QStringList teams;
    auto rows = menu.populateMenuFor([&](const std::shared_ptr<TRZemlaAccount>& account) { sentTo = account; },
                                     [&](const QString& team) { teams << team; });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].title.endsWith("(Beta)")) << rows[0].title.toStdString();
    EXPECT_EQ(rows[1].title, "ada (Acme)");
    rows[0].choose();
    ASSERT_EQ(sentTo, accounts[1]);
    rows[2].choose();
    EXPECT_EQ(teams, QStringList({"T2"}));

    accounts[1]->setIsFave("NO");
    rows = menu.populateMenuFor([&](const std::shared_ptr<TRZemlaAccount>&) {}, {});
    EXPECT_EQ(rows.size(), 2) << "a default destination without a default account";
}

TEST_F(ExportMenuTest, ThePopUpStandsAtThePointAndClosesOnAPressElsewhere)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint at = area.topLeft() + QPoint(200, 150);
    QWidget elsewhere;
    elsewhere.setGeometry(QRect(area.topLeft() + QPoint(600, 400), QSize(100, 100)));
    elsewhere.show();
    menu.showForWindow(nullptr, at, [](const std::shared_ptr<TRZemlaAccount>&) {}, {});
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return menu.isVisible(); }, 5000));
    EXPECT_EQ(menu.window()->pos(), at);
    EXPECT_EQ(menu.window()->items().size(), 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(elsewhere.mapToGlobal(QPoint(10, 10))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&elsewhere, &press);
    EXPECT_FALSE(menu.isVisible());
}

} // namespace zemla_export_menu_test
