// The export-to-team pop-up as its controller presents it: five points left of the point it is
// shown under, kept on the screen, closed by any key the filter does not read and by the channel
// listing's "Close animation"; its "Accounts…" button.
#include "foundation/TRNotificationCenter.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "support/EventWaits.h"
#include "teamsharing/ui/TRZemlaExportController.h"
#include "teamsharing/ui/TRZemlaExportItem.h"
#include "teamsharing/ui/TRZemlaExportWindow.h"
#include "teamsharing/ui/ZMOutlineButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <gtest/gtest.h>

namespace zemla_export_controller_test {

using tavrilen::test::waitUntil;

std::vector<std::shared_ptr<TRZemlaAccount>> oneAccount()
{
    auto account = std::make_shared<TRZemlaAccount>(TRZemlaAccount::slackKey, nullptr, nullptr);
    account->setTeamID("T1");
    account->setTeamName("Acme");
    account->setUsername("ada");
    return {account};
}

TEST(ZemlaExportControllerTest, ThePopUpStandsFivePointsLeftOfThePointAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size(225, 222);
    EXPECT_EQ(TRZemlaExportController::placeFor(QPoint(400, 300), size, screen), QPoint(395, 300));
    EXPECT_EQ(TRZemlaExportController::placeFor(QPoint(1200, 300), size, screen), QPoint(1280 - 225, 300));
    EXPECT_EQ(TRZemlaExportController::placeFor(QPoint(400, 700), size, screen), QPoint(395, 800 - 222));
    EXPECT_EQ(TRZemlaExportController::placeFor(QPoint(1270, 790), size, screen), QPoint(1280 - 225, 800 - 222));
}

TEST(ZemlaExportControllerTest, AnyKeyThatReachesThePopUpClosesItAndSoDoesCloseAnimation)
{
    TRNotificationCenter center;
    TRZemlaExportController controller([] { return oneAccount(); }, &center);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint below = area.topLeft() + QPoint(300, 200);
    controller.showForWindow(nullptr, below);
    ASSERT_TRUE(waitUntil([&] { return controller.isVisible(); }, 5000));
    EXPECT_EQ(controller.window()->pos(), below - QPoint(5, 0));
    // The team list shows: no field reads the key, which reaches the pop-up.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(controller.window(), &key);
    EXPECT_FALSE(controller.isVisible());

    controller.showForWindow(nullptr, below);
    ASSERT_TRUE(waitUntil([&] { return controller.isVisible(); }, 5000));
    center.post(QStringLiteral("Close animation"));
    EXPECT_FALSE(controller.isVisible());
}

TEST(ZemlaExportControllerTest, AccountsUnderTheTeamListClosesThePopUpAndOpensTheAccounts)
{
    TRZemlaExportController controller([] { return oneAccount(); }, nullptr);
    int opened = 0;
    controller.window()->setOnManageAccounts([&] { ++opened; });
    controller.showForWindow(nullptr,
                             QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(300, 200));
    ASSERT_TRUE(waitUntil([&] { return controller.isVisible(); }, 5000));
    auto* button = static_cast<ZMOutlineButton*>(controller.window()->accountsButton());
    ASSERT_TRUE(button->isVisible());
    EXPECT_GE(button->geometry().top(), 34) << "the button covers the team row";
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(controller.isVisible());
}

TEST(ZemlaExportItemTest, TheDefaultDestinationRowIsKindZeroWithItsTitle)
{
    std::unique_ptr<TRZemlaExportItem> row(TRZemlaExportItem::defaultItemWithFrame(QRect(0, 0, 225, 34), nullptr));
    EXPECT_EQ(row->itemType(), TRZemlaExportItem::Default);
    EXPECT_EQ(row->title(), "Default team");
    EXPECT_EQ(TRZemlaExportItem::localized("No such key"), "");
}

} // namespace zemla_export_controller_test
