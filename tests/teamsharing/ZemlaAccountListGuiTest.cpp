// The team-sharing account list and its chooser, driven with the pointer: where the buttons sit,
// how a long title shrinks, the sign-out question and what "Yes" does, the hover look that only
// an active list shows, the service buttons' looks, and the outline button's click.
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "support/MessageBoxAnswer.h"
#include "support/SlackTestAccount.h"
#include "teamsharing/ui/TRZemlaAccountButton.h"
#include "teamsharing/ui/TRZemlaServiceButton.h"
#include "teamsharing/ui/TRZemlaServiceView.h"
#include "teamsharing/ui/TRZemlaServicesView.h"
#include "teamsharing/ui/ZMOutlineButton.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zemla_account_list_test {

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;

void press(QWidget* widget, const QPoint& at, QEvent::Type type = QEvent::MouseButtonPress)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The pointer moved onto the widget's middle, as the desktop moves it.
void hover(QWidget* widget)
{
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
    runEventsFor(300);
}

class AccountListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
        center.addObserver(QStringLiteral("TRAuthNotification"), &owner,
                           [this](const QString&, const QObject*, const QVariantMap& info) {
                               signedOut << !info.value(QStringLiteral("isActionSignIn")).toBool();
                           });
    }
    void TearDown() override
    {
        list.reset();
        center.removeObserver(&owner);
    }
    std::shared_ptr<TRSlackAccount> addAccount(const QString& team, const QString& teamName, const QString& user)
    {
        auto account = tavrilen::test::makeSlackTestAccount(&keychain, team, teamName, user);
        settings->accounts()->zemla()->addAccountToLast(account, QStringLiteral("slack"));
        return account;
    }
    TRZemlaServiceView::Environment environment()
    {
        return {*settings, &center,
                [this](std::function<void()> done) {
                    ++signIns;
                    pendingSignIn = std::move(done);
                },
                [](const QString&, const QString&) {}};
    }
    void openList(QSize size)
    {
        list = std::make_unique<TRZemlaServiceView>(environment());
        list->resize(size);
        list->setService(QStringLiteral("slack"));
        list->show();
        ASSERT_TRUE(waitUntil([this] { return list->isVisible(); }, 5000));
    }
    QMessageBox* question() { return tavrilen::test::waitForMessageBox(); }
    static void answer(QMessageBox* box, const QString& text) { tavrilen::test::answerMessageBox(box, text); }
    std::size_t held() const { return settings->accounts()->zemla()->getAccountsForService("slack").size(); }

    QTemporaryDir dir;
    QObject owner;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRZemlaServiceView> list;
    QList<bool> signedOut;
    int signIns = 0;
    std::function<void()> pendingSignIn;
};

TEST_F(AccountListTest, WithoutAccountsOnlyTheAddButtonShowsSixteenPointsUnderTheTop)
{
    openList(QSize(420, 200));
    EXPECT_TRUE(list->accounts().empty());
    const QRect add = list->addButton()->geometry();
    EXPECT_EQ(add, QRect(list->viewport()->width() / 2 - 175, 16, 350, 40));
    EXPECT_EQ(list->docView()->size(), list->viewport()->size());
}

TEST_F(AccountListTest, AccountsStandFortyEightPointsApartNewestOnTopAndAListTooLongScrolls)
{
    for (int i = 0; i < 6; ++i)
        addAccount(QString("T%1").arg(i), QString("Team %1").arg(i), "ada");
    openList(QSize(420, 200));
    ASSERT_EQ(list->accounts().size(), 6u);
    // The last account is uppermost; the add button is lowest.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list->accounts()[std::size_t(i)]->geometry().top(), 16 + 48 * (5 - i)) << i;
    EXPECT_EQ(list->addButton()->geometry().top(), 16 + 48 * 6);
    EXPECT_EQ(list->docView()->height(), 48 * 6 + 71);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->accounts()[0]->titleLabel()->text(), "ada (Team 0)");
}

TEST_F(AccountListTest, ALongTitleShrinksInHalfPointStepsUntilItFits)
{
    addAccount("T1", "The long-named team", "somebody.else");
    addAccount("T2", "Acme", "ada");
    openList(QSize(420, 200));
    const QLabel* longTitle = list->accounts()[0]->titleLabel();
    const QLabel* shortTitle = list->accounts()[1]->titleLabel();
    EXPECT_EQ(shortTitle->font().pointSizeF(), TRZemlaAccountButton::titlePointSize);
    EXPECT_LT(longTitle->font().pointSizeF(), TRZemlaAccountButton::titlePointSize);
    // Half-point steps from 16.5.
    const double steps = (TRZemlaAccountButton::titlePointSize - longTitle->font().pointSizeF()) / 0.5;
    EXPECT_DOUBLE_EQ(steps, std::round(steps));
    EXPECT_LE(longTitle->width(), 350 - 25);
    // One step more would have been needed had it not fitted.
    QFont bigger = longTitle->font();
    bigger.setPointSizeF(longTitle->font().pointSizeF() + 0.5);
    QLabel probe(longTitle->text());
    probe.setFont(bigger);
    probe.adjustSize();
    EXPECT_GT(probe.width(), 350 - 25);
}

TEST_F(AccountListTest, NoChangesNothingAndYesSignsTheAccountOutEverywhere)
{
    addAccount("T1", "Acme", "ada");
    addAccount("T2", "Beta", "bob");
    openList(QSize(420, 240));
    TRZemlaAccountButton* acme = list->accounts()[0];
    press(acme, acme->rect().center());
    QMessageBox* box = question();
    ASSERT_NE(box, nullptr) << "no question";
    EXPECT_EQ(box->defaultButton()->text().remove('&'), "No");
    answer(box, "No");
    runEventsFor(200);
    EXPECT_EQ(held(), 2u);
    EXPECT_EQ(list->accounts().size(), 2u);
    EXPECT_TRUE(signedOut.isEmpty());

    acme = list->accounts()[0];
    press(acme, acme->rect().center());
    box = question();
    ASSERT_NE(box, nullptr) << "no question";
    answer(box, "Yes");
    ASSERT_TRUE(waitUntil([&] { return held() == 1u && list->accounts().size() == 1u; }, 5000));
    EXPECT_EQ(settings->accounts()->zemla()->getAccountsForService("slack")[0]->teamID(), "T2");
    EXPECT_EQ(signedOut, QList<bool>({true}));
    EXPECT_EQ(keychain.generic.size(), 1u) << "the signed-out account's token stayed in the keyring";
    EXPECT_EQ(list->accounts()[0]->titleLabel()->text(), "bob (Beta)");
}

TEST_F(AccountListTest, TheAddButtonSignsInAndTheListIsReadAgainWhenItEnds)
{
    openList(QSize(420, 200));
    press(list->addButton(), list->addButton()->rect().center());
    ASSERT_EQ(signIns, 1);
    addAccount("T1", "Acme", "ada");
    ASSERT_TRUE(pendingSignIn);
    pendingSignIn();
    ASSERT_TRUE(waitUntil([&] { return list->accounts().size() == 1u; }, 5000));
    EXPECT_EQ(list->accounts()[0]->geometry().top(), 16);
    EXPECT_EQ(list->addButton()->geometry().top(), 16 + 48);
}

TEST_F(AccountListTest, TheHoverLookShowsOnlyWhileTheListIsActive)
{
    addAccount("T1", "Acme", "ada");
    openList(QSize(420, 200));
    TRZemlaAccountButton* button = list->accounts()[0];
    const QColor idle = button->plateColour();
    hover(button);
    EXPECT_EQ(button->plateColour(), idle) << "an inactive list changed its look";
    QCursor::setPos(list->mapToGlobal(QPoint(2, list->height() - 2)));
    runEventsFor(300);
    list->setIsActive(true);
    hover(button);
    ASSERT_TRUE(waitUntil([&] { return button->state() == TRZemlaAccountButton::Inside; }, 3000));
    EXPECT_EQ(button->plateColour(), QColor::fromRgbF(0.92f, 0.23f, 0.18f));
    QCursor::setPos(list->mapToGlobal(QPoint(2, list->height() - 2)));
    ASSERT_TRUE(waitUntil([&] { return button->state() == TRZemlaAccountButton::Left; }, 3000));
    EXPECT_EQ(button->plateColour(), idle);
}

TEST(ZemlaServicesViewTest, SlackIsChosenAndTheUnavailableJiraCannotBe)
{
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    TRSettingsManager settings(TRSettingsManager::Environment{
        dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
    TRZemlaServicesView view({settings, &center, {}, {}}, QSize(560, 300));
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isVisible(); }, 5000));
    TRZemlaServiceButton* slack = view.serviceButton("slack");
    TRZemlaServiceButton* jira = view.serviceButton("jira");
    ASSERT_TRUE(slack && jira);
    EXPECT_EQ(slack->geometry(), QRect(0, 15, 140, 50));
    EXPECT_EQ(jira->geometry(), QRect(0, 70, 140, 50));
    EXPECT_EQ(view.selectedService(), "slack");
    EXPECT_EQ(slack->buttonState(), quint64(TRZemlaServiceButton::Chosen));
    EXPECT_FALSE(jira->isAvailable());
    EXPECT_EQ(jira->buttonState(), quint64(TRZemlaServiceButton::Unavailable));
    press(jira, jira->rect().center());
    EXPECT_EQ(view.selectedService(), "slack");
    EXPECT_EQ(slack->buttonState(), quint64(TRZemlaServiceButton::Chosen));
    // The unavailable service is drawn grey, the chosen one orange.
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixel(jira->geometry().center() + QPoint(-40, 18)), QColor(0x8f, 0x8e, 0x93).rgb());
    EXPECT_EQ(shot.pixel(slack->geometry().center() + QPoint(-40, 18)), QColor::fromRgbF(0.93f, 0.60f, 0.00f).rgb());
    EXPECT_EQ(view.serviceView()->geometry().left(), 150);
}

TEST(ZMOutlineButtonTest, APressReleasedOverTheButtonClicksItAndOneReleasedElsewhereDoesNot)
{
    ZMOutlineButton button("Accounts");
    button.resize(200, 32);
    button.show();
    ASSERT_TRUE(waitUntil([&] { return button.isVisible(); }, 5000));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    press(&button, QPoint(100, 16));
    EXPECT_TRUE(button.isPressed());
    press(&button, QPoint(300, 16), QEvent::MouseButtonRelease);
    runEventsFor(100);
    EXPECT_EQ(clicks, 0) << "a release outside the button clicked it";
    EXPECT_FALSE(button.isPressed());
    press(&button, QPoint(100, 16));
    press(&button, QPoint(120, 20), QEvent::MouseButtonRelease);
    // The click comes once the release has been dealt with.
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }, 2000));
}

TEST(ZMOutlineButtonTest, TheShareButtonIsSolidBlueAndWhiteUnderThePointer)
{
    ZMOutlineButton button("Share");
    button.setIsSharebutton(true);
    button.resize(120, 32);
    button.show();
    ASSERT_TRUE(waitUntil([&] { return button.isVisible(); }, 5000));
    QCursor::setPos(button.mapToGlobal(QPoint(200, 200)));
    runEventsFor(200);
    EXPECT_EQ(button.grab().toImage().pixel(6, 16), QColor(0x4c, 0x81, 0xff).rgb());
    QCursor::setPos(button.mapToGlobal(QPoint(60, 16)));
    ASSERT_TRUE(waitUntil([&] { return button.isHovered(); }, 3000));
    EXPECT_EQ(button.grab().toImage().pixel(6, 16), QColor(Qt::white).rgb());
}

} // namespace zemla_account_list_test
